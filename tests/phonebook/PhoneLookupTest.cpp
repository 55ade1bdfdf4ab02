#include "PhoneBookTestUtil.h"
#include "common/Cp1252.h"
#include "common/FixedField.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneBook.h"
#include "support/TempAppDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ScanAnswer {
    QString name;
    int record;
    bool operator==(const ScanAnswer &) const = default;
};

// The lookup exactly as the program has always done it: open index.tmp, build the key
// "number + 11 spaces", read records 1..RecordCount and stop at the first one with a stored
// 15-character tail occurring in the key. The program's indexed lookup must agree with it.
ScanAnswer literalScan(const QString &indexPath, const QString &lookupNumber, int recordCount)
{
    QString lookupName;
    QFile index(indexPath);
    index.open(QIODevice::ReadOnly);
    const QString key = lookupNumber + QString(11, u' ');
    int scanRecord = 1;
    for (; scanRecord <= recordCount; ++scanRecord) {
        QByteArray rec;
        if (index.isOpen() && index.seek(qint64(scanRecord - 1) * 154))
            rec = index.read(154);
        rec.append(QByteArray(154 - rec.size(), ' '));
        bool hit = false;
        for (int k = 0; k < 6; ++k)
            if (key.contains(Cp1252::decode(QByteArrayView(rec).sliced(k * 15, 15))))
                hit = true;
        if (hit) {
            lookupName = trimSpaces(Cp1252::decode(QByteArrayView(rec).sliced(90, 60)));
            break;
        }
    }
    if (lookupName.isEmpty())
        lookupName = QStringLiteral("-");
    return {lookupName, scanRecord};
}

ScanAnswer indexed(PhoneBook &book, const QString &number)
{
    book.state.LookupNumber = number;
    book.PhoneProcura();
    return {book.state.LookupName, book.state.ScanRecord};
}

// The index's own answer, without the check against phone.dat that PhoneProcura adds: what
// the index files given to the random tests below answer. The pass over the file that answers
// before the table is loaded must give the same.
ScanAnswer indexOnly(PhoneBook &book, const QString &number)
{
    const PhoneIndex::Answer answer = book.index().lookup(number, book.state.RecordCount);
    const PhoneIndex::Answer fromFile
        = PhoneIndex::scanFile(book.indexPath(), number, book.state.RecordCount);
    EXPECT_EQ(fromFile.name, answer.name) << "pass over index.tmp";
    EXPECT_EQ(fromFile.record, answer.record) << "pass over index.tmp";
    // A call log's numbers are looked up in groups, as their file's bytes.
    const QByteArray bytes = Cp1252::encode(number);
    if (Cp1252::decode(bytes) == number) {
        const QByteArrayView group[] = {"1133334444", bytes, "x"};
        int records[3] = {};
        book.index().recordsOf(group, book.state.RecordCount, records);
        EXPECT_EQ(records[1], answer.record) << "looked up in a group";
    }
    return {answer.name, answer.record};
}

class PhoneLookup : public ::testing::Test
{
protected:
    void setBook(std::initializer_list<PhoneRecord> records)
    {
        dir.write("phone.dat", phoneDat(records));
        book.open();
        book.GeraRef();
    }
    TempAppDir dir;
    PhoneBook book {dir.path()};
};

TEST_F(PhoneLookup, IndexRecordLayout)
{
    setBook({contact(" ANA ", "  011 3333-4444 ", "2244")});
    const QByteArray bytes = dir.read("index.tmp");
    ASSERT_EQ(bytes.size(), 154);
    EXPECT_EQ(bytes.mid(0, 15), QByteArray("333-4444       ")) << "last 8 characters of the trimmed phone";
    EXPECT_EQ(bytes.mid(15, 15), QByteArray("2244           "));
    EXPECT_EQ(bytes.mid(30, 60), QByteArray(60, ' '));
    EXPECT_EQ(bytes.mid(90, 60), QByteArray("ANA").append(57, ' '));
    EXPECT_EQ(bytes.mid(150, 4), QByteArray("\x01\x00\x00\x00", 4));
}

// The answers through the store, and their following every change, are in
// tests/phonedb/PhoneBookOnStoreTest.cpp (run with phone.dat and with the server).
TEST_F(PhoneLookup, AnIndexTmpReplacedBehindTheProgramsBackIsFollowed)
{
    setBook({contact("EVA", "5555")});
    EXPECT_EQ(book.lookupName("995555"), "EVA");
    // An index.tmp replaced behind the program's back is followed too, at the next check.
    book.index().setRecheckInterval(std::chrono::milliseconds(0));
    TempAppDir other;
    other.write("phone.dat", phoneDat({contact("CAIO", "5555")}));
    PhoneBook second(other.path());
    second.open();
    second.GeraRef();
    QFile::remove(book.indexPath());
    QFile::copy(second.indexPath(), book.indexPath());
    EXPECT_EQ(book.lookupName("995555"), "CAIO");
}

TEST_F(PhoneLookup, RebuildRunsInTheBackgroundAndAnnouncesItsEnd)
{
    setBook({contact("ANA", "1111")});
    QList<bool> updated;
    QObject::connect(&book.indexUpdater(), &PhoneIndexUpdater::updated, [&](bool ok) { updated.append(ok); });
    ASSERT_TRUE(book.saveRecord(2, contact("BIA", "2222")));
    ASSERT_TRUE(book.saveRecord(3, contact("CAIO", "3333")));
    EXPECT_TRUE(book.indexUpdater().isBusy()) << "the save returns before the index is rebuilt";
    QDeadlineTimer deadline(10000);
    while (updated.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(updated, QList<bool>({true})) << "two changes in a row: one announcement, after the last";
    EXPECT_FALSE(book.indexUpdater().isBusy());
    EXPECT_EQ(dir.read("index.tmp").size(), 3 * IndexRecord::Size);
    EXPECT_EQ(indexOnly(book, "993333"), (ScanAnswer {"CAIO", 3}));
}

TEST_F(PhoneLookup, AtStartAnIndexThatDoesNotFollowPhoneDatIsRebuilt)
{
    const auto buildIndex = [](TempAppDir &d) {
        PhoneBook b(d.path());
        b.open();
        ASSERT_TRUE(b.GeraRef());
    };
    const QByteArray threeContacts
        = phoneDat({contact("ANA", "1111"), contact("BIA", "2222"), contact("CAIO", "3333")});
    const struct {
        const char *why;
        std::function<void(TempAppDir &)> damage;
    } cases[] = {
        {"missing", [](TempAppDir &d) { QFile::remove(d.file("index.tmp")); }},
        {"older than phone.dat (the program was killed before it rebuilt it)",
            [](TempAppDir &d) {
                QFile index(d.file("index.tmp"));
                index.open(QIODevice::ReadWrite);
                index.setFileTime(
                    QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
            }},
        {"another record count (phone.dat replaced while the program was closed)",
            [&](TempAppDir &d) {
                d.write("phone.dat", threeContacts + contact("DORA", "4444").toBytes());
                QFile index(d.file("index.tmp"));
                index.open(QIODevice::ReadWrite);
                index.setFileTime(
                    QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        TempAppDir d;
        // index.tmp of an older book: ZECA was deleted and CAIO added since it was built.
        d.write(
            "phone.dat", phoneDat({contact("ZECA", "9999"), contact("ANA", "1111"), contact("BIA", "2222")}));
        buildIndex(d);
        d.write("phone.dat", threeContacts);
        c.damage(d);

        PhoneBook b(d.path());
        b.open();
        b.startIndex();
        EXPECT_EQ(b.lookupName("993333"), "CAIO");
        EXPECT_EQ(indexed(b, "993333"), (ScanAnswer {"CAIO", 3}));
        ASSERT_TRUE(b.indexUpdater().finish());
        EXPECT_EQ(d.read("index.tmp").size(), b.state.RecordCount * IndexRecord::Size);
        EXPECT_TRUE(PhoneIndex::followsPhoneBook(b.indexPath(), b.phoneDatPath(), b.state.RecordCount));
    }

    // An index that follows phone.dat is read, not written again; until the table is loaded,
    // the file answers.
    TempAppDir d;
    d.write("phone.dat", threeContacts);
    buildIndex(d);
    const QDateTime built = QFileInfo(d.file("index.tmp")).lastModified();
    PhoneBook b(d.path());
    b.open();
    b.startIndex();
    EXPECT_TRUE(b.indexUpdater().isLoadingCurrentIndex() || !b.indexUpdater().isBusy());
    EXPECT_EQ(b.lookupName("992222"), "BIA");
    EXPECT_EQ(indexed(b, "993333"), (ScanAnswer {"CAIO", 3}));
    ASSERT_TRUE(b.indexUpdater().finish());
    EXPECT_EQ(b.lookupName("991111"), "ANA");
    EXPECT_EQ(QFileInfo(d.file("index.tmp")).lastModified(), built);
}

TEST_F(PhoneLookup, ARecordFoundForANumberHoldsItEvenWhenIndexTmpIsWrong)
{
    setBook({contact("ANA", "1111"), contact("BIA", "2222"), contact("CAIO", "3333")});
    // An index.tmp written by someone else that puts CAIO's phone at record 1.
    book.index().setRecheckInterval(std::chrono::milliseconds(0));
    QByteArray index = dir.read("index.tmp");
    index.replace(0, 15, QByteArray("3333").append(11, ' '));
    dir.write("index.tmp", index);
    EXPECT_EQ(indexOnly(book, "993333").record, 1);
    EXPECT_EQ(indexed(book, "993333"), (ScanAnswer {"CAIO", 3})) << "phone.dat has the last word";
}

TEST_F(PhoneLookup, MissingOrShortIndexReadsAsBlankRecords)
{
    dir.write("phone.dat", phoneDat({contact("ANA", "1111"), contact("BIA", "2222")}));
    book.open();
    const QStringList numbers = {"1111", "2222", "22", "", "1111    ", "2222        "};
    auto agreeWithScan = [&] {
        for (const QString &number : numbers) {
            SCOPED_TRACE(("[" + number + "]").toStdString());
            EXPECT_EQ(indexed(book, number), literalScan(book.indexPath(), number, book.state.RecordCount));
        }
    };
    agreeWithScan();
    EXPECT_EQ(indexed(book, "1111"), (ScanAnswer {"-", 3}));
    // Four trailing blanks make the key hold 15 blanks: the blank record 1 matches.
    EXPECT_EQ(indexed(book, "1111    "), (ScanAnswer {"-", 1}));

    book.GeraRef();
    book.index().setRecheckInterval(std::chrono::milliseconds(0));
    dir.write("index.tmp", dir.read("index.tmp").left(200)); // record 2 cut inside its first tail
    agreeWithScan();
    EXPECT_EQ(book.lookupName("1111"), "ANA");
    EXPECT_EQ(book.lookupName("2222"), "-");
    // ANA's empty phone fields are 15 blanks too.
    EXPECT_EQ(book.lookupName("2222        "), "ANA");
}

TEST_F(PhoneLookup, NameLookupFunctionGivesNameOrDash)
{
    setBook({contact("PADARIA CENTRAL", "33334444")});
    const NameLookup lookup = book.nameLookup();
    EXPECT_EQ(lookup("1133334444"), "PADARIA CENTRAL");
    EXPECT_EQ(lookup("1133334445"), "-");
    EXPECT_EQ(NameLookup::emptyPhoneBook()("1133334444"), "-");
    EXPECT_FALSE(NameLookup());
}

// Answers are references: a source that builds its answer would hand out a dangling one.
static_assert(!std::is_constructible_v<NameLookup, QString (*)(const QString &)>);
static_assert(std::is_constructible_v<NameLookup, const QString &(*)(const QString &)>);

// The lookups of calls and call logs leave the editor's PhoneProcura answer as it was.
TEST_F(PhoneLookup, CallLookupLeavesTheEditorsAnswerAlone)
{
    setBook({contact("ANA", "1111"), contact("BIA", "2222")});
    EXPECT_EQ(indexed(book, "2222"), (ScanAnswer {"BIA", 2}));
    EXPECT_EQ(book.nameLookup()("1111"), "ANA");
    EXPECT_EQ(book.state.LookupNumber, "2222");
    EXPECT_EQ(book.state.LookupName, "BIA");
    EXPECT_EQ(book.state.ScanRecord, 2);
}

// Random books and numbers: blanks inside and around phones, short phones, duplicates,
// non-ASCII names, numbers with spaces, non-Latin characters, and RecordCount differing
// from the index size.
// A switchboard's round ending shared by many contacts: full 8-character tails, shorter
// ones and longer foreign ones of the same ending; the earliest matching record wins,
// whichever size its tail has.
TEST_F(PhoneLookup, CrowdedEndingGivesTheEarliestMatchingRecordOfAnyTailSize)
{
    QByteArray index;
    auto add = [&](const QByteArray &tail, const QByteArray &name) {
        QByteArray rec(IndexRecord::Size, ' ');
        rec.replace(0, tail.size(), tail);
        rec.replace(IndexRecord::NameOffset, name.size(), name);
        index += rec;
    };
    for (int i = 0; i < 300; ++i)
        add(QByteArray::number(3333 + i) + "0000", "FILLER " + QByteArray::number(i));
    add("40000", "SHORT"); // 301: matches every number ending in 40000
    add("12340000", "EXACT"); // 302
    add("5512340000", "LONG"); // 303: foreign, 10 characters
    add("99990000", "EXACT LATE"); // 304
    add("990000", "SHORTER LATE"); // 305
    dir.write("phone.dat", QByteArray());
    dir.write("index.tmp", index);
    PhoneBook b(dir.path());
    b.open();
    b.state.RecordCount = 305;
    const QStringList numbers = {"1112340000", "5512340000", "012340000", "2340000", "11140000",
        "11199990000", "990000", "0990000", "1234567890000", "99999990000", "1110000", "33330000"};
    for (const QString &number : numbers) {
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(indexOnly(b, number), literalScan(b.indexPath(), number, b.state.RecordCount));
    }
}

TEST_F(PhoneLookup, AgreesWithTheLiteralScanOnRandomBooks)
{
    QRandomGenerator rng(20261213);
    const QString alphabet = QStringLiteral("0123456789  -ÇãA");
    auto randomText = [&](int maxLen) {
        QString s;
        const int len = int(rng.bounded(maxLen + 1));
        for (int i = 0; i < len; ++i)
            s += alphabet[int(rng.bounded(alphabet.size()))];
        return s;
    };
    for (int round = 0; round < 40; ++round) {
        TempAppDir d;
        const int n = 1 + int(rng.bounded(60));
        QList<QString> pool;
        QByteArray bytes;
        for (int i = 0; i < n; ++i) {
            PhoneRecord r;
            r[PhoneRecord::Nome] = rng.bounded(5) == 0 ? QString() : QStringLiteral("NOME É %1").arg(i);
            for (int k = 0; k < 6; ++k) {
                QString phone;
                switch (rng.bounded(5)) {
                case 0:
                    break;
                case 1:
                    phone = randomText(15);
                    break;
                case 2:
                    phone = pool.isEmpty() ? randomText(12) : pool[int(rng.bounded(pool.size()))];
                    break;
                default:
                    phone = QString::number(rng.bounded(100000, 99999999));
                    break;
                }
                pool.append(phone);
                r.fields[PhoneRecord::LFone1 + k] = phone;
            }
            bytes += r.toBytes();
        }
        d.write("phone.dat", bytes);
        PhoneBook b(d.path());
        b.open();
        b.GeraRef();
        // Sometimes a cut index.tmp, or records added or removed since it was built.
        if (rng.bounded(3) == 0)
            d.write("index.tmp", d.read("index.tmp").left(int(rng.bounded(n * 154))));
        b.state.RecordCount = qMax(1, n + int(rng.bounded(5)) - 2);
        for (int q = 0; q < 60; ++q) {
            QString number;
            switch (rng.bounded(4)) {
            case 0:
                number = randomText(18);
                break;
            case 1:
                number = QString::number(rng.bounded(10, 99)) + pool[int(rng.bounded(pool.size()))];
                break;
            case 2:
                number = pool[int(rng.bounded(pool.size()))] + QString(int(rng.bounded(6)), u' ');
                break;
            default:
                number = QString::number(rng.bounded(100000, 99999999)) + QChar(0x4E2D);
                break;
            }
            SCOPED_TRACE(("[" + number + "]").toStdString());
            ASSERT_EQ(indexOnly(b, number), literalScan(b.indexPath(), number, b.state.RecordCount));
        }
    }
}

} // namespace

// An index.tmp written by another copy of the program may hold tails of up to 15 characters,
// blanks inside them and characters other than digits; the lookup still gives the scan's
// answers for numbers that end in such tails, in part or in whole.
TEST_F(PhoneLookup, AgreesWithTheLiteralScanOnForeignIndexFiles)
{
    QRandomGenerator rng(5150);
    const QByteArray alphabet = "0123456789 -#";
    auto randomText = [&](int maxLen) {
        QByteArray s;
        const int len = int(rng.bounded(maxLen + 1));
        for (int i = 0; i < len; ++i)
            s += alphabet[int(rng.bounded(alphabet.size()))];
        return s;
    };
    for (int round = 0; round < 30; ++round) {
        const int n = 1 + int(rng.bounded(40));
        QList<QByteArray> tails;
        QByteArray index;
        for (int r = 0; r < n; ++r) {
            QByteArray rec(IndexRecord::Size, ' ');
            for (int k = 0; k < IndexRecord::TailCount; ++k) {
                // Some repeat a tail, some end like one: tails found by the same ending.
                QByteArray tail = randomText(15);
                if (!tails.isEmpty() && rng.bounded(2) == 0) {
                    const QByteArray other = tails[int(rng.bounded(tails.size()))];
                    tail = rng.bounded(2) ? other : (randomText(11) + other.right(4)).right(15);
                }
                tails.append(tail);
                rec.replace(k * 15, tail.size(), tail);
            }
            const QByteArray name = rng.bounded(4) ? "NOME " + QByteArray::number(r) : QByteArray();
            rec.replace(IndexRecord::NameOffset, name.size(), name);
            index += rec;
        }
        dir.write("phone.dat", QByteArray());
        dir.write("index.tmp", index);
        PhoneBook b(dir.path());
        b.open();
        b.index().setRecheckInterval(std::chrono::milliseconds(0));
        b.state.RecordCount = qMax(1, n + int(rng.bounded(5)) - 2);
        for (int q = 0; q < 80; ++q) {
            const QByteArray tail = tails[int(rng.bounded(tails.size()))];
            QString number = QString::fromLatin1(randomText(6) + tail.right(int(rng.bounded(16))));
            if (rng.bounded(8) == 0)
                number = QString::fromLatin1(randomText(20));
            SCOPED_TRACE(("[" + number + "]").toStdString());
            ASSERT_EQ(indexOnly(b, number), literalScan(b.indexPath(), number, b.state.RecordCount));
        }
    }
}
