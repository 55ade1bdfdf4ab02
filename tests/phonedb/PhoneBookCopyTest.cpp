// Copies between two phone books through the store seam (here two phone.dat files): all or
// nothing, a target with contacts kept unless its replacement is asked, progress to the end.
#include "phonedb/PhoneBookCopy.h"
#include "phonebook/PhoneBookFile.h"
#include "phonedb/DatabaseSetupMessages.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace M = DatabaseSetupMessages;
using Outcome = PhoneBookCopy::Result::Outcome;

// Builds one full record from a name and a fixed phone number, as the bytes toBytes gives, so
// tests can join records into file content.
QByteArray record(const char *name)
{
    PhoneRecord r;
    r[PhoneRecord::Nome] = QString::fromLatin1(name);
    r[PhoneRecord::LFone1] = QStringLiteral("1133334444");
    return r.toBytes();
}

// A store whose reading breaks after some records, as a server lost in the middle of a copy.
class BreakingStore : public PhoneBookFile
{
public:
    // goodRecords is the highest record number let through; a read asking for more records than
    // that fails partway.
    BreakingStore(const QString &path, int goodRecords)
        : PhoneBookFile(path)
        , m_good(goodRecords)
    {
    }
    bool forEachRecord(int count, const std::function<bool(int, QByteArrayView)> &visit) override
    {
        // The visitor refuses records numbered above m_good, which stops the base walk; the others
        // reach the caller's visitor as usual.
        const bool whole = PhoneBookFile::forEachRecord(count, [&](int n, QByteArrayView bytes) {
            if (n > m_good)
                return false;
            return visit(n, bytes);
        });
        // The failure depends on the count asked for, not on where the walk stopped: with 2 good
        // records and a count of 3, the first two are still visited and the call returns false
        // with the lost-connection text.
        if (count > m_good) {
            m_broken = QStringLiteral("conexão perdida");
            return false;
        }
        return whole;
    }
    QString errorString() const override
    {
        // Once broken, the store reports its own text, which the copy result must carry into its
        // message.
        return m_broken.isEmpty() ? PhoneBookFile::errorString() : m_broken;
    }

private:
    int m_good;
    QString m_broken;
};

class PhoneBookCopyTest : public ::testing::Test
{
protected:
    TempAppDir dir;
};

} // namespace

TEST_F(PhoneBookCopyTest, CopiesEveryRecordInPlaceWithProgress)
{
    // A blank record in the middle keeps its place (record numbers are what the index holds),
    // and a cut last record arrives as a whole one.
    const QByteArray blank(PhoneRecord::Size, ' ');
    // Three whole records, then 700 bytes of a fourth: the source counts 4 records, with the blank
    // one at record 2 and Bia at 3.
    const QByteArray content = record("Ana") + blank + record("Bia") + record("Caio").left(700);
    PhoneBookFile from(dir.file(QStringLiteral("from.dat")));
    dir.write(QStringLiteral("from.dat"), content);
    ASSERT_TRUE(from.open());
    PhoneBookFile to(dir.file(QStringLiteral("to.dat")));
    ASSERT_TRUE(to.open());

    QList<int> seen;
    const PhoneBookCopy::Result r
        = PhoneBookCopy::copy(from, to, false, [&](int done, int total) { seen.append(done * 10 + total); });
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.records, 4);
    EXPECT_EQ(r.message, M::Copied.arg(4).arg(from.location(), to.location()));
    // The source bytes, followed by the Size-700 blanks that complete the cut record.
    const QByteArray expected = content.left(3 * PhoneRecord::Size) + content.mid(3 * PhoneRecord::Size)
        + QByteArray(PhoneRecord::Size - 700, ' ');
    EXPECT_EQ(dir.read(QStringLiteral("to.dat")), expected);
    EXPECT_EQ(to.read(3)[PhoneRecord::Nome], QStringLiteral("Bia")) << "the store reads the new file";
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), 14);
    EXPECT_EQ(seen.last(), 44);
    // Sorted values mean the done count never went back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // An empty phone book copies as no record, and an empty target counts as empty again.
    PhoneBookFile none(dir.file(QStringLiteral("none.dat")));
    ASSERT_TRUE(none.open());
    // Replacement is asked because the target now holds contacts; copying no records leaves it
    // with zero bytes.
    const PhoneBookCopy::Result back = PhoneBookCopy::copy(none, to, true);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.records, 0);
    EXPECT_TRUE(PhoneBookCopy::isEmpty(to));
    EXPECT_EQ(dir.read(QStringLiteral("to.dat")), QByteArray());
}

TEST_F(PhoneBookCopyTest, ATargetWithContactsIsKeptUnlessReplacementIsAsked)
{
    dir.write(QStringLiteral("from.dat"), record("Nova"));
    // One blank record ahead of a contact: the contact alone makes this target count as not empty.
    dir.write(QStringLiteral("to.dat"), QByteArray(PhoneRecord::Size, ' ') + record("Antiga"));
    dir.write(QStringLiteral("blank.dat"), QByteArray(2 * PhoneRecord::Size, ' '));
    PhoneBookFile from(dir.file(QStringLiteral("from.dat")));
    PhoneBookFile to(dir.file(QStringLiteral("to.dat")));
    PhoneBookFile blank(dir.file(QStringLiteral("blank.dat")));
    ASSERT_TRUE(from.open() && to.open() && blank.open());

    const PhoneBookCopy::Result refused = PhoneBookCopy::copy(from, to, false);
    EXPECT_EQ(refused.outcome, Outcome::TargetNotEmpty);
    EXPECT_EQ(refused.message, M::TargetNotEmpty.arg(to.location()));
    // The refused copy leaves both records, with the contact still at record 2.
    EXPECT_EQ(to.recordCount(), 2);
    EXPECT_EQ(to.read(2)[PhoneRecord::Nome], QStringLiteral("Antiga"));

    // Two blank records count as empty, so no replacement flag is needed.
    EXPECT_TRUE(PhoneBookCopy::copy(from, blank, false).ok()) << "blank records are no contacts";

    const PhoneBookCopy::Result replaced = PhoneBookCopy::copy(from, to, true);
    ASSERT_TRUE(replaced.ok()) << replaced.message.toStdString();
    // The replacement drops both old records: the target becomes exactly the one source record.
    EXPECT_EQ(dir.read(QStringLiteral("to.dat")), record("Nova"));
}

TEST_F(PhoneBookCopyTest, AReadBrokenInTheMiddleLeavesTheTargetAsItWas)
{
    dir.write(QStringLiteral("from.dat"), record("A") + record("B") + record("C"));
    const QByteArray old = record("Antiga");
    dir.write(QStringLiteral("to.dat"), old);
    // Reading stops after two of the three records, so the copy fails before the whole book is
    // read.
    BreakingStore from(dir.file(QStringLiteral("from.dat")), 2);
    PhoneBookFile to(dir.file(QStringLiteral("to.dat")));
    ASSERT_TRUE(from.open() && to.open());

    const PhoneBookCopy::Result r = PhoneBookCopy::copy(from, to, true);
    EXPECT_EQ(r.outcome, Outcome::ReadFailed);
    EXPECT_EQ(r.message, M::CannotRead.arg(from.location(), QStringLiteral("conexão perdida")));
    // The target keeps its old bytes and its store still reads the old contact, even though
    // replacement was asked.
    EXPECT_EQ(dir.read(QStringLiteral("to.dat")), old);
    EXPECT_EQ(to.read(1)[PhoneRecord::Nome], QStringLiteral("Antiga"));
}
