// Merging imported contacts into phone.dat: duplicates, the atomic replace, the index, and
// files refused as a whole.
#include "ExchangeTestUtil.h"

#include "../PhoneBookTestUtil.h"
#include "phonebook/AtomicFileWriter.h"
#include "phonebook/exchange/ExchangeMessages.h"

#include <gtest/gtest.h>

namespace {

using F = PhoneRecord::Field;
namespace Msg = ExchangeMessages;

const QByteArray TwoCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana Lima\r\nTEL:(21) 3222-1111\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Reis\r\nTEL:2133334444\r\nEND:VCARD\r\n";

} // namespace

TEST(ContactMerge, AppendsAfterTheOldRecordsKeptByteForByteAndRebuildsTheIndex)
{
    // The note carries a CR LF pair, and the byte comparison of the old part below must still find
    // it untouched.
    PhoneRecord old = contact(QStringLiteral("Cliente Antigo"), QStringLiteral("1144445555"));
    old[F::Obs] = QStringLiteral("linha 1\r\nlinha 2");
    const QByteArray before = phoneDat({old, contact(QStringLiteral("Outro"), QStringLiteral("1155556666"))});
    ImportedBook b(before);
    // The editor sits on record 2 before the import, and the merge must leave that position alone
    // even though the count grows.
    b.book.state.CurrentRecord = 2;
    const ImportSummary s = b.importBytes(TwoCards, ContactFormat::VCard3);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.added, 2);
    const QByteArray after = b.dir.read("phone.dat");
    // Two old records plus the two cards, each PhoneRecord::Size bytes: the new ones are appended,
    // never written over the old ones.
    ASSERT_EQ(after.size(), 4 * PhoneRecord::Size);
    // The first two records must come back as the very bytes written before, not re-encoded.
    EXPECT_EQ(after.left(before.size()), before);
    EXPECT_EQ(b.book.state.RecordCount, 4);
    EXPECT_EQ(b.book.state.CurrentRecord, 2); // the editor keeps its record
    // The lookup finds the new numbers by their last eight digits at once.
    b.book.state.LookupNumber = QStringLiteral("32221111");
    // Ana Lima's "(21) 3222-1111" is stored as 2132221111, whose last eight digits are 32221111.
    // As the first new card she lands at record 3.
    b.book.PhoneProcura();
    EXPECT_EQ(b.book.state.LookupName, QStringLiteral("Ana Lima"));
    EXPECT_EQ(b.book.state.ScanRecord, 3);
}

TEST(ContactMerge, SkipsContactsWithTheSameNameAndFirstPhone)
{
    // The stored name differs in case and has a double space. Yet Ana Lima from the file is
    // expected to count as a duplicate of it, since her first phone 2132221111 matches too.
    ImportedBook b(phoneDat({contact(QStringLiteral("ANA  LIMA"), QStringLiteral("2132221111"))}));
    QByteArray file = TwoCards;
    file += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Reis\r\nTEL:+55 21 3333-5555\r\nEND:VCARD\r\n"; // other
                                                                                                    // number
    file += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Reis\r\nTEL:21 3333-4444\r\nEND:VCARD\r\n"; // repeated in
                                                                                                // the file
    const ImportSummary s = b.importBytes(file, ContactFormat::VCard3);
    ASSERT_TRUE(s.ok);
    // Four cards are read. Ana Lima matches the old record and the last Bruno Reis matches the
    // first one added, leaving two added and two duplicates.
    EXPECT_EQ(s.read, 4);
    EXPECT_EQ(s.duplicates, 2);
    EXPECT_EQ(s.added, 2);
    const QList<PhoneRecord> r = b.records();
    // One old record plus the two Bruno Reis entries, in file order.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1][F::Nome], QStringLiteral("Bruno Reis"));
    EXPECT_EQ(r[2].phone(1), QStringLiteral("2133335555")); // as the device reports it

    // The same file again adds nothing and leaves phone.dat as it is.
    const QByteArray before = b.dir.read("phone.dat");
    const ImportSummary again = b.importBytes(file, ContactFormat::VCard3);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.added, 0);
    // On the second pass all four cards match records now in phone.dat, and with nothing to add
    // the file is not rewritten.
    EXPECT_EQ(again.duplicates, 4);
    EXPECT_EQ(b.dir.read("phone.dat"), before);
    EXPECT_TRUE(again.text().contains(Msg::PhoneBookUnchanged));
}

TEST(ContactMerge, FilesRefusedAsAWholeLeavePhoneDatUnchanged)
{
    // Each file is paired with the one error that refuses it as a whole. The vCard fixture is read
    // as CSV on purpose.
    const struct {
        const char *file;
        QString message;
    } cases[] = {
        {"not-a-vcard.vcf", Msg::NotVCard}, {"empty.vcf", Msg::NotVCard}, {"empty.csv", Msg::NoContacts},
        {"headers-only.csv", Msg::NoContacts}, // a header and no row
        {"not-a-csv.csv", Msg::NoCsvHeader}, {"utf16.csv", Msg::NotCsvEncoding.arg(Msg::EncodingNul)},
        {"binary.csv", Msg::NotCsvEncoding.arg(Msg::EncodingNul)},
        {"rfc2426-two-cards.vcf", Msg::NoCsvHeader}, // a vCard read as CSV
    };
    const QByteArray before = phoneDat({contact(QStringLiteral("Fica"), QStringLiteral("1133334444"))});
    for (const auto &c : cases) {
        ImportedBook b(before);
        // Only the vCard fixture is forced to CSV. Every other case passes Unknown, so its format
        // comes from the path.
        const bool asCsv = QString::fromLatin1(c.file) == QLatin1String("rfc2426-two-cards.vcf");
        const ImportSummary s = b.importFixture(
            QString::fromLatin1(c.file), asCsv ? ContactFormat::Csv : ContactFormat::Unknown);
        EXPECT_FALSE(s.ok) << c.file;
        EXPECT_EQ(s.error, c.message) << c.file << ": " << s.error.toStdString();
        // A refusal makes the summary text exactly the error, a line break, and the note that the
        // phone book is unchanged.
        EXPECT_EQ(s.text(), c.message + u'\n' + Msg::PhoneBookUnchanged);
        EXPECT_EQ(b.dir.read("phone.dat"), before) << c.file;
        // Nothing but phone.dat is left in the directory, so a refused import leaves no temporary
        // or partial file behind.
        EXPECT_EQ(QDir(b.dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("phone.dat")})
            << c.file;
    }
}

TEST(ContactMerge, AFailedReplaceLeavesTheOldPhoneBook)
{
    const QByteArray before = phoneDat({contact(QStringLiteral("Fica"), QStringLiteral("1133334444"))});
    // Each pass makes exactly one of the writer's three steps fail.
    for (AtomicFileWriter::Step failing :
        {AtomicFileWriter::Step::Open, AtomicFileWriter::Step::Write, AtomicFileWriter::Step::Commit}) {
        ImportedBook b(before);
        // The hook returns false only for the chosen step and true for the others.
        AtomicFileWriter::setFaultHook([failing](AtomicFileWriter::Step s) { return s != failing; });
        const ImportSummary s = b.importBytes(TwoCards, ContactFormat::VCard3);
        // The hook is set through a static call, so it is cleared right after the import, before
        // the checks, the next pass or later tests.
        AtomicFileWriter::setFaultHook({});
        EXPECT_FALSE(s.ok);
        EXPECT_TRUE(s.error.startsWith(QStringLiteral("Não foi possível gravar a nova agenda")))
            << s.error.toStdString();
        EXPECT_EQ(b.dir.read("phone.dat"), before);
        // Besides the file on disk, the open book still reads the old first record.
        EXPECT_EQ(b.book.readRecord(1)[F::Nome], QStringLiteral("Fica"));
    }
}

TEST(ContactMerge, ANumberLongerThanAPhoneFieldRefusesItsContactWithTheCard)
{
    ImportedBook b;
    // The first card has no VERSION line and a 16-digit number, one more than the 15 the message
    // is given as the limit. Only that card is refused, and the two cards after it are still
    // added.
    const ImportSummary s
        = b.importBytes("BEGIN:VCARD\r\nFN:Longo\r\nTEL:+55 11 3333-4444 1234\r\nEND:VCARD\r\n" + TwoCards,
            ContactFormat::VCard3);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.added, 2);
    ASSERT_EQ(s.refused.size(), 1);
    // A refusal in a vCard is placed by card number and by the line where that card starts.
    EXPECT_EQ(s.refused[0].where, QStringLiteral("cartão 1 (linha 1)"));
    EXPECT_EQ(
        s.refused[0].text, Msg::PhoneTooLong.arg(QStringLiteral("+55 11 3333-4444 1234")).arg(16).arg(15));
}
