/*
 * Tests PhoneSearch::fold and PhoneBook::Pesquisar over a phone.dat written into a temporary
 * directory. Names match regardless of accents and letter case, and phones match as parts of
 * numbers. Results come back as record numbers from 1 in record order, or as the matching names in
 * lines. Later tests check that searches see saves, deletes, a rewritten file after recount, and a
 * file whose last record is cut short.
 */
#include "PhoneBookTestUtil.h"
#include "phonebook/PhoneBook.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneSearch, FoldDropsAccentsAndLetterCase)
{
    struct Case {
        const char *text, *folded, *why;
    };
    const Case cases[] = {
        {"padaria", "PADARIA", "plain letters in upper case"},
        {"João Conceição", "JOAO CONCEICAO", "tilde and cedilla"},
        {"ÁGUA É Ótima", "AGUA E OTIMA", "acute accents on capitals"},
        {"Pão & Cia. 24h", "PAO & CIA. 24H", "digits and signs stay"},
        {"Müller Ñandú", "MULLER NANDU", "diaeresis and tilde of other languages"},
        {"Rua nº 5, 1ª", "RUA NO 5, 1A", "ordinal signs read as their letters"},
        {"Straße", "STRASSE", "sharp s in upper case"},
        {"", "", "empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // fold returns upper case without accents: ß expands to SS, º and ª become O and A, and
        // digits and signs are kept.
        EXPECT_EQ(PhoneSearch::fold(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded));
    }
}

TEST(PhoneSearch, NamesMatchWithoutAccentsOrLetterCase)
{
    TempAppDir dir;
    dir.write("phone.dat",
        phoneDat({
            contact("JOÃO DA CONCEIÇÃO", "1133334444"),
            contact("Joana Araújo", "2133330000"),
            contact("Açougue São José", "8132221111"),
            contact("Oficina", "33335555"),
        }));
    PhoneBook book(dir.path());
    book.open();
    struct Case {
        const char *nome, *fone;
        QList<int> records;
        const char *why;
    };
    // "3333" matches the phones of records 1, 2 and 4 as a part of each number, while "acougue"
    // matches record 3 by name; the two match sets merge into one list in record order.
    const Case cases[] = {
        {"joao", "", {1}, "no tilde typed, none in upper case"},
        {"conceicao", "", {1}, "cedilla and tilde both left out"},
        {"CONCEIÇÃO", "", {1}, "typed with its accents"},
        {"araujo", "", {2}, "acute accent in mixed case"},
        {"sao jose", "", {3}, "two words, both accented"},
        {"jo", "", {1, 2, 3}, "a part of a word, in record order"},
        {"acougue", "3333", {1, 2, 3, 4}, "name and phone matches together, in record order"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each name is folded before matching, so an accent or letter case typed in either the box
        // or the record makes no difference.
        const PhoneSearch::Result r = book.Pesquisar(
            QString::fromUtf8(c.nome), QString::fromUtf8(c.fone), PhoneSearch::EmptyBox::FindsNothing);
        EXPECT_EQ(r.records, c.records);
    }
}

TEST(PhoneSearch, WhileTypingAnEmptyBoxFindsNothing)
{
    TempAppDir dir;
    // With FindsNothing an empty box must not match anything, and each message names the kind of
    // record that must not slip in: a name with "0" in it, or a phone "A".
    dir.write("phone.dat", phoneDat({contact("Mercado 2000", "1133334444"), contact("Bar", "A")}));
    PhoneBook book(dir.path());
    book.open();
    const auto typing = PhoneSearch::EmptyBox::FindsNothing;
    EXPECT_FALSE(book.Pesquisar("", "", typing).found()) << "not the names with a \"0\"";
    EXPECT_EQ(book.Pesquisar("mercado", "", typing).records, QList<int> {1})
        << "not the phones with an \"A\"";
    // The phone box alone finds record 1 through its "3333".
    EXPECT_EQ(book.Pesquisar("", "3333", typing).records, QList<int> {1});
    // The button keeps its keys for an empty box.
    EXPECT_EQ(book.Pesquisar("", "").records, (QList<int> {1, 2}));
}

TEST(PhoneSearch, FollowsEveryChangeOfPhoneDat)
{
    TempAppDir dir;
    dir.write("phone.dat", phoneDat({contact("ANA", "1111"), contact("BIA", "2222")}));
    PhoneBook book(dir.path());
    book.open();
    EXPECT_EQ(book.Pesquisar("ana", "").records, QList<int> {1});

    PhoneRecord renamed = contact("ANALIA", "1111");
    // Record 2 is overwritten in place, and the next search must see the new name without
    // reopening the book.
    book.saveRecord(2, renamed);
    EXPECT_EQ(book.Pesquisar("ana", "").records, (QList<int> {1, 2})) << "a saved record";
    // Deleting record 1 moves ANALIA up to record 1, so the search result is renumbered.
    ASSERT_TRUE(book.deleteRecord(1));
    EXPECT_EQ(book.Pesquisar("ana", "").records, QList<int> {1}) << "a deleted record";
    EXPECT_EQ(book.Pesquisar("", "1111").lines, QStringList {"ANALIA"});

    // phone.dat rewritten behind the program's back.
    dir.write("phone.dat", phoneDat({contact("CAIO"), contact("DORA"), contact("ANABEL")}));
    // After phone.dat is replaced on disk, recount must make searches read the new content instead
    // of the old records.
    book.recount();
    EXPECT_EQ(book.Pesquisar("ana", "").lines, QStringList {"ANABEL"});
}

TEST(PhoneSearch, SeesSavedRecordsAtOnceAndCutLastRecord)
{
    TempAppDir dir;
    // The file keeps one whole record and the first 600 bytes of the second, which is enough to
    // hold BIA's name.
    dir.write("phone.dat", phoneDat({contact("ANA", "1111"), contact("BIA", "2222")}).left(1064 + 600));
    PhoneBook book(dir.path());
    book.open();
    EXPECT_EQ(book.Pesquisar("BIA", "").records, QList<int> {2}) << "a cut record still has its name";
    // Record 3 is saved past the cut record, and a search must find it at once; ScanRecord is then
    // expected at 4, one past it.
    book.saveRecord(3, contact("CAIO"));
    EXPECT_EQ(book.Pesquisar("caio", "").records, QList<int> {3});
    EXPECT_EQ(book.state.ScanRecord, 4);
}

} // namespace
