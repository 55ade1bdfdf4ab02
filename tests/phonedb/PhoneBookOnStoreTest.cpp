// The phone book's behaviour through the store seam, the same with phone.dat and with the
// database server: every case runs once with each store.
#include "StoreTestSupport.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneBookBackup.h"
#include "phonebook/PhoneBookTestUtil.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Each test takes the store kind as its parameter, so the same body runs on phone.dat and on the
// database.
class PhoneBookOnStore : public ::testing::TestWithParam<StoreKind>
{
protected:
    // Opens a phone book on a store of the test's kind, seeded with content; empty content gives
    // an empty store.
    std::unique_ptr<PhoneBook> book(const TempAppDir &d, const QByteArray &content = {})
    {
        return bookOn(GetParam(), d, content);
    }
    // A failed read yields the text "unreadable", so byte comparisons fail instead of reaching
    // into an empty optional.
    static QByteArray stored(PhoneBook &b) { return b.store().readAll().value_or(QByteArray("unreadable")); }
    TempAppDir dir;
};

struct Answer {
    QString name;
    int record;
    // The defaulted equality lets EXPECT_EQ compare a whole lookup answer at once.
    bool operator==(const Answer &) const = default;
};

// Drives the editor's lookup through the shared state: the number goes in LookupNumber, and
// PhoneProcura leaves the name in LookupName and the record in ScanRecord.
Answer procura(PhoneBook &b, const QString &number)
{
    b.state.LookupNumber = number;
    b.PhoneProcura();
    return {b.state.LookupName, b.state.ScanRecord};
}

TEST_P(PhoneBookOnStore, AnEmptyBookHasOneBlankRecord)
{
    auto b = book(dir);
    EXPECT_EQ(stored(*b).size(), 0);
    // The store holds no bytes, yet the book shows one record, blank, as the current one.
    EXPECT_EQ(b->state.RecordCount, 1);
    EXPECT_EQ(b->state.CurrentRecord, 1);
    EXPECT_EQ(b->readRecord(1), PhoneRecord());

    ASSERT_TRUE(b->saveRecord(1, contact("ANA")));
    EXPECT_EQ(stored(*b), contact("ANA").toBytes());
    // Saving record 1 writes exactly one record's bytes, and the count stays at 1.
    EXPECT_EQ(b->state.RecordCount, 1);
}

TEST_P(PhoneBookOnStore, RecordPastTheEndReadsBlankAndWritingItExtendsTheBook)
{
    auto b = book(dir, phoneDat({contact("A"), contact("B")}));
    EXPECT_EQ(b->state.RecordCount, 2);
    EXPECT_EQ(b->readRecord(3), PhoneRecord());
    ASSERT_TRUE(b->saveRecord(3, contact("C")));
    // Three records of 1064 bytes each: writing record 3 appended one record to the two seeded.
    EXPECT_EQ(stored(*b).size(), 3192);
    EXPECT_EQ(b->state.RecordCount, 3);
    EXPECT_EQ(b->readRecord(3)[PhoneRecord::Nome], "C");
    EXPECT_EQ(b->readRecord(2)[PhoneRecord::Nome], "B");
    // A gap is filled with blank records, as phone.dat grows.
    ASSERT_TRUE(b->saveRecord(5, contact("E")));
    EXPECT_EQ(b->state.RecordCount, 5);
    // Record 4 was never written and is stored as Size blanks.
    EXPECT_EQ(b->store().readBytes(4), QByteArray(PhoneRecord::Size, ' '));
}

TEST_P(PhoneBookOnStore, FieldsAreCutPaddedAndStoredInWindows1252)
{
    auto b = book(dir);
    PhoneRecord r = makeRecord({{PhoneRecord::Nome, QString(61, 'N')},
        {PhoneRecord::Contato, QStringLiteral("ÇÃO")}, {PhoneRecord::Cidade, QStringLiteral("Recife   ")},
        {PhoneRecord::Obs, QStringLiteral("linha 1\r\nlinha 2")}});
    b->saveRecord(1, r);
    const QByteArray bytes = stored(*b);
    ASSERT_EQ(bytes.size(), PhoneRecord::Size);
    // Nome takes the first 60 bytes, so the 61st N is cut.
    EXPECT_EQ(bytes.mid(0, 60), QByteArray(60, 'N'));
    // Contato starts at byte 60; Ç and Ã are one byte each in Windows-1252, and the field is
    // padded with a blank.
    EXPECT_EQ(bytes.mid(60, 4), QByteArray("\xC7\xC3O "));
    // The line break in Obs is stored as is, at offset 564.
    EXPECT_EQ(bytes.mid(564, 17), QByteArray("linha 1\r\nlinha 2 "));
    const PhoneRecord back = b->readRecord(1);
    EXPECT_EQ(back[PhoneRecord::Nome], QString(60, 'N'));
    // Trailing blanks are not kept on read: "Recife   " comes back as "Recife".
    EXPECT_EQ(back[PhoneRecord::Cidade], "Recife");
    EXPECT_EQ(back[PhoneRecord::Obs], "linha 1\r\nlinha 2");

    // A restored backup comes back byte for byte, leading blanks and all.
    QByteArray backup = phoneDat({contact("  ANA", " 1111"), contact("BIA")});
    // Writes a raw byte into the second record's Uf field; restore must keep it, along with the
    // leading blanks of "  ANA".
    backup[PhoneRecord::Size + PhoneRecord::Offsets[PhoneRecord::Uf]] = '\xE9';
    ASSERT_TRUE(b->restore(backup));
    EXPECT_EQ(stored(*b), backup);
}

TEST_P(PhoneBookOnStore, DeleteRemovesTheRecord)
{
    struct Case {
        // records and current set up the book, deleted is the record removed, and the After fields
        // are the expected count, current record and its name.
        int records, current, deleted;
        int countAfter, currentAfter;
        QString shownAfter;
        const char *why;
    };
    const Case cases[] = {
        {5, 3, 3, 4, 3, "D", "the following contact takes the number"},
        {5, 5, 5, 4, 4, "D", "deleting the last shows the new last"},
        {1, 1, 1, 1, 1, "", "deleting the only contact leaves a blank record 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets its own folder, so its store starts from only its own records.
        TempAppDir d;
        QByteArray bytes;
        for (int i = 0; i < c.records; ++i)
            bytes += contact(QString(QChar(u'A' + i))).toBytes();
        auto b = book(d, bytes);
        b->state.CurrentRecord = c.current;
        ASSERT_TRUE(b->deleteRecord(c.deleted));
        EXPECT_EQ(b->state.RecordCount, c.countAfter);
        EXPECT_EQ(b->state.CurrentRecord, c.currentAfter);
        EXPECT_EQ(b->readRecord(b->state.CurrentRecord)[PhoneRecord::Nome], c.shownAfter);
        // Deleting shrinks the store by one record; deleting the only contact leaves zero bytes
        // while RecordCount stays 1.
        EXPECT_EQ(stored(*b).size(), qint64(c.records - 1) * PhoneRecord::Size);
        // The store follows the deletion: a write past the end lands after the kept records.
        ASSERT_TRUE(b->saveRecord(b->state.RecordCount + 1, contact("Z")));
        // In the third case the store is empty and record 2 is written, so record 1 is filled with
        // blanks and the store holds 2*Size bytes.
        EXPECT_EQ(stored(*b).size(), qint64(c.countAfter + 1) * PhoneRecord::Size);
    }
}

TEST_P(PhoneBookOnStore, LookupAnswersOfTheScanRule)
{
    auto b = book(dir,
        phoneDat({
            contact("LOJA", "1133334444"), // 1: longer than 8, compared by its last 8
            contact("CURTO", "2244"), // 2: 4 characters match as a suffix
            contact("TRES", "123"), // 3: 0-3 characters never match
            contact("", "5555666677"), // 4: a match without a name gives "-"
            contact("SEGUNDA", "9933334444"), // 5: same last 8 as record 1: record 1 wins
            contact("FONE2", "", "71234567"), // 6: any of the six phones
        }));
    // Called once before the cases, which all query the same unchanged book.
    b->GeraRef();
    struct Case {
        QString number;
        QString name;
        int record;
        const char *why;
    };
    // Record 7, one past the six stored, is the editor's no-match answer, given with the name "-".
    const Case cases[] = {
        {"1133334444", "LOJA", 1, "exact number"},
        {"2133334444", "LOJA", 1, "other area code, same last 8"},
        {"33334444", "LOJA", 1, "number without area code"},
        {"9933334444", "LOJA", 1, "first record in store order wins"},
        {"0800112244", "CURTO", 2, "stored 2244 matches any number ending in it"},
        {"22445", "-", 7, "2244 not at the end"},
        {"123", "-", 7, "stored 123 is too short to match"},
        {"5555666677", "-", 4, "match with an empty name"},
        {"1171234567", "FONE2", 6, "second phone field"},
        {"", "-", 7, "empty number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(procura(*b, c.number), (Answer {c.name, c.record}));
        const ContactMatch match = b->findContact(c.number);
        // findContact reports no match as record 0 instead of 7.
        EXPECT_EQ(match.record, c.record == 7 ? 0 : c.record);
    }
}

TEST_P(PhoneBookOnStore, IndexAndSearchFollowEveryChange)
{
    auto b = book(dir, phoneDat({contact("ANA", "1111"), contact("BIA", "2222"), contact("CAIO", "3333")}));
    b->startIndex();
    // The lookup number has digits ahead of the stored 2222 and still finds BIA.
    EXPECT_EQ(b->lookupName("992222"), "BIA");
    // Deleted while the editor stays open: CAIO moves to record 2, and the record opened for
    // his number is his.
    ASSERT_TRUE(b->deleteRecord(1));
    // After the deletion, the editor's lookup gives CAIO's new record number, 2, not his old 3.
    EXPECT_EQ(procura(*b, "993333"), (Answer {"CAIO", 2}));
    EXPECT_EQ(b->lookupName("991111"), "-");
    EXPECT_EQ(b->Pesquisar("", "3333").records, QList<int> {2});

    // Record 3 is past the end of the two remaining records, so this save adds a contact.
    ASSERT_TRUE(b->saveRecord(3, contact("DORA", "4444")));
    EXPECT_EQ(b->lookupName("994444"), "DORA") << "a contact added is named at once";
    EXPECT_EQ(procura(*b, "994444"), (Answer {"DORA", 3}));
    EXPECT_EQ(b->Pesquisar("dora", "").records, QList<int> {3});

    ASSERT_TRUE(b->restore(phoneDat({contact("EVA", "5555")})));
    EXPECT_EQ(b->lookupName("995555"), "EVA");
    EXPECT_EQ(b->lookupName("994444"), "-");
    // The restore drops DORA from both the index and the search.
    EXPECT_EQ(b->Pesquisar("", "4444").records, QList<int> {});

    // Rebuilt in the background: once the worker is done, index.tmp holds the new book.
    ASSERT_TRUE(b->indexUpdater().finish());
    EXPECT_EQ(dir.read("index.tmp"), IndexRecord::fromPhoneRecord(contact("EVA", "5555"), 1).toBytes());
}

TEST_P(PhoneBookOnStore, SearchListsNameAndPhoneMatchesInRecordOrder)
{
    auto b = book(dir,
        phoneDat({
            contact("Padaria Central", "1133334444"),
            contact("OFICINA DO ZÉ", "33335555", "11333355550"),
            contact("", "4444"),
            contact("Mercado 2000", "21999990000"),
        }));
    struct Case {
        QString nome, fone;
        QStringList lines;
        QList<int> records;
        const char *why;
    };
    // Empty boxes are not skipped: the name box searches for "0" and the phone box for "A", which
    // is why Mercado 2000 appears in the phone-only case.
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
        // lines holds one name per hit and records the matching record numbers in step; a record
        // found by both name and phone appears twice, name line first.
        const PhoneSearch::Result r = b->Pesquisar(c.nome, c.fone);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.records, c.records);
    }
}

TEST_P(PhoneBookOnStore, TextExportReadsBackAsItWas)
{
    const QByteArray original
        = phoneDat({contact("ANA", "1111"), contact("JOSÉ", "2222", "3333"), PhoneRecord(),
            makeRecord({{PhoneRecord::Nome, "DORA"}, {PhoneRecord::Cidade, "São Paulo"},
                {PhoneRecord::Obs, "cliente"}})});
    auto b = book(dir, original);
    ASSERT_TRUE(b->exportText()) << qPrintable(b->errorString());
    ASSERT_TRUE(b->saveRecord(1, contact("MUDADO")));
    // The export is moved to the name passed to importText below.
    QFile::rename(dir.file("export.txt"), dir.file("agenda.txt"));

    const PhoneText::ImportResult r = b->importText(dir.file("agenda.txt"), ";");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.contacts, 4);
    // The import rewrites the stored bytes to those exported, undoing the MUDADO save and keeping
    // the blank record 3, which is counted among the 4 contacts.
    EXPECT_EQ(stored(*b), original);
    EXPECT_EQ(b->state.RecordCount, 4);
    // JOSÉ's second phone, 3333, is found, so the index was rebuilt from the imported book.
    EXPECT_EQ(b->lookupName("993333"), "JOSÉ") << "index rebuilt";
}

TEST_P(PhoneBookOnStore, TheDailyBackupHoldsTheStoresBytes)
{
    QByteArray content = phoneDat({contact("ANA", "1111"), contact("  JOSÉ", "2222")});
    auto b = book(dir, content);
    TempAppDir folder;
    PhoneBookBackup backup(b->store());
    ASSERT_EQ(backup.run(folder.path(), 3, QDate(2026, 12, 13), false), PhoneBookBackup::Status::Written)
        << qPrintable(backup.errorString());
    // The backup file, named from the run's date, holds the store's bytes unchanged, including the
    // leading blanks of "  JOSÉ".
    EXPECT_EQ(folder.read(PhoneBookBackup::fileName(QDate(2026, 12, 13))), content);
    // Read back by "Ler backup" into the same kind of store, it is the same book.
    TempAppDir other;
    auto restored = book(other);
    ASSERT_TRUE(restored->restore(folder.read(PhoneBookBackup::fileName(QDate(2026, 12, 13)))));
    // A fresh book of the same store kind, restored from that file, stores the same bytes.
    EXPECT_EQ(stored(*restored), content);
}

// storeKindName gives each instance a readable name.
INSTANTIATE_TEST_SUITE_P(
    Stores, PhoneBookOnStore, ::testing::Values(StoreKind::File, StoreKind::Database), storeKindName);

} // namespace
