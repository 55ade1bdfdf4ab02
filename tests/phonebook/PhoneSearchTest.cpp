#include "PhoneBookTestUtil.h"
#include "phonebook/PhoneBook.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneSearch, ListsNameAndPhoneMatchesInRecordOrder)
{
    TempAppDir dir;
    dir.write("phone.dat",
        phoneDat({
            contact("Padaria Central", "1133334444"),
            contact("OFICINA DO ZÉ", "33335555", "11333355550"),
            contact("", "4444"),
            contact("Mercado 2000", "21999990000"),
        }));
    PhoneBook book(dir.path());
    book.open();

    struct Case {
        QString nome, fone;
        QStringList lines;
        QList<int> records;
        const char *why;
    };
    const Case cases[] = {
        {"padaria", "", {"Padaria Central"}, {1}, "lower-case text finds a name in mixed case"},
        {"", "", {"Mercado 2000"}, {4}, "empty boxes search names for \"0\" and phones for \"A\""},
        {"oficina do zé", "", {"OFICINA DO ZÉ"}, {2}, "upper-casing covers accented letters"},
        {"", "4444", {"Padaria Central", "", "Mercado 2000"}, {1, 3, 4},
            "phone text anywhere in a stored phone field; the empty name box still finds \"0\""},
        {"ZÉ", "3333555", {"OFICINA DO ZÉ", "OFICINA DO ZÉ"}, {2, 2},
            "name and phone: listed twice; found in two phone fields, listed once for them"},
        {"CENTRAL", "113333444", {"Padaria Central", "Padaria Central"}, {1, 1}, "name line first"},
        {"nada", "777", {}, {}, "nothing found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const PhoneSearch::Result r = book.Pesquisar(c.nome, c.fone);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.records, c.records);
        EXPECT_EQ(r.found(), !c.records.isEmpty());
    }
}

TEST(PhoneSearch, SeesSavedRecordsAtOnceAndCutLastRecord)
{
    TempAppDir dir;
    dir.write("phone.dat", phoneDat({contact("ANA", "1111"), contact("BIA", "2222")}).left(1064 + 600));
    PhoneBook book(dir.path());
    book.open();
    EXPECT_EQ(book.Pesquisar("BIA", "").records, QList<int> {2}) << "a cut record still has its name";
    book.saveRecord(3, contact("CAIO"));
    EXPECT_EQ(book.Pesquisar("caio", "").records, QList<int> {3});
    EXPECT_EQ(book.state.ScanRecord, 4);
}

} // namespace
