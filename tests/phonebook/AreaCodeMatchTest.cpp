#include "PhoneBookTestUtil.h"
#include "common/FixedField.h"
#include "phonebook/PhoneBook.h"
#include "settings/DeskSettings.h"
#include "support/TempAppDir.h"

#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class AreaCodeLookup : public ::testing::Test
{
protected:
    void setBook(std::initializer_list<PhoneRecord> records)
    {
        dir.write("phone.dat", phoneDat(records));
        book.open();
        book.GeraRef();
        book.followDeskSettings(&desk);
    }
    TempAppDir dir;
    PhoneBook book {dir.path()};
    DeskSettings desk;
};

TEST_F(AreaCodeLookup, AreaCodeAndSubscriberBeforeTheEightDigitRule)
{
    setBook({
        contact("LOJA CURITIBA", "4133334444"), // 1
        contact("ANA CELULAR", "11 93333-4444"), // 2: its last 8 characters hold a blank
        contact("PEDRO", "+552188887777"), // 3: a mobile stored before the ninth digit
        contact("VIZINHO", "55556666"), // 4: no area code
        contact("OFICINA", "", "3122221111"), // 5: phone 2
    });
    desk.compareAreaCode = true;
    const struct {
        const char *number;
        int record;
        bool uncertain;
    } cases[] = {
        {"4133334444", 1, false},
        {"11933334444", 2, false}, // the 8-digit rule alone would name record 1
        {"01511933334444", 2, false}, // long-distance 0 and carrier code
        {"1133334444", 1, true}, // another area code: only the last 8 digits agree
        {"21988887777", 3, false}, // the ninth digit tolerated
        {"2188887777", 3, false},
        {"11988887777", 3, true},
        {"33334444", 1, false}, // the call has no area code: nothing more to compare
        {"1155556666", 4, false}, // the stored phone has none
        {"3122221111", 5, false},
        {"1122221111", 5, true},
        {"190", 0, false},
        {"1199990000", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const ContactMatch m = book.findContact(QString::fromLatin1(c.number));
        EXPECT_EQ(m.record, c.record);
        EXPECT_EQ(m.uncertain, c.uncertain);
        if (c.record > 0)
            EXPECT_EQ(m.name, trimSpaces(book.readRecord(c.record)[PhoneRecord::Nome]));
        // A call log's lookup per line gives the same answer.
        EXPECT_EQ(book.lookupName(QString::fromLatin1(c.number)), m.name);
        EXPECT_EQ(book.lastLookupUncertain(), c.uncertain);
    }

    desk.compareAreaCode = false; // read at each lookup
    const ContactMatch off = book.findContact(QStringLiteral("11933334444"));
    EXPECT_EQ(off.record, 1);
    EXPECT_FALSE(off.uncertain);
}

TEST_F(AreaCodeLookup, FollowsPhoneDatChanges)
{
    setBook({contact("LOJA CURITIBA", "4133334444")});
    desk.compareAreaCode = true;
    EXPECT_TRUE(book.findContact(QStringLiteral("1133334444")).uncertain);
    ASSERT_TRUE(book.saveRecord(2, contact("LOJA SAO PAULO", "(11) 3333-4444")));
    const ContactMatch m = book.findContact(QStringLiteral("1133334444"));
    EXPECT_EQ(m.record, 2);
    EXPECT_EQ(m.name, u"LOJA SAO PAULO");
    EXPECT_FALSE(m.uncertain);
    // Another program's copy of the phone book, of the same size: seen once the table is
    // checked again.
    dir.write(
        "phone.dat", phoneDat({contact("LOJA CURITIBA", "4133334444"), contact("LOJA RIO", "2133334444")}));
    QThread::msleep(AreaCodeMatch::RecheckInterval.count() + 50);
    const ContactMatch other = book.findContact(QStringLiteral("1133334444"));
    EXPECT_EQ(other.record, 1);
    EXPECT_TRUE(other.uncertain);
    EXPECT_EQ(book.findContact(QStringLiteral("2133334444")).name, u"LOJA RIO");
}

// With the option off the answers are those of the lookup as it always was: over a generated
// phone book of Brazilian numbers in the layouts people type, the record and name of the
// live-call lookup equal those of a pass over index.tmp, and nothing is ever uncertain.
TEST_F(AreaCodeLookup, OptionOffAnswersAsBefore)
{
    QRandomGenerator rng(22);
    const auto subscriber = [&] {
        return rng.bounded(2) ? QString::number(rng.bounded(900000000, 999999999))
                              : QString::number(rng.bounded(20000000, 59999999));
    };
    QStringList numbers;
    QByteArray bytes;
    const int records = 400;
    for (int i = 0; i < records; ++i) {
        PhoneRecord r;
        r[PhoneRecord::Nome] = rng.bounded(10) ? QStringLiteral("CONTATO %1").arg(i) : QString();
        for (int k = 0; k < 6; ++k) {
            const QString ddd = QString::number(11 + rng.bounded(4) * 10);
            const QString sub = numbers.size() > 10 && rng.bounded(4) == 0
                ? numbers[int(rng.bounded(numbers.size()))].right(8)
                : subscriber();
            switch (rng.bounded(5)) {
            case 0:
                break;
            case 1:
                r.fields[PhoneRecord::LFone1 + k] = sub;
                break;
            case 2:
                r.fields[PhoneRecord::LFone1 + k]
                    = QStringLiteral("(%1) %2-%3").arg(ddd, sub.chopped(4), sub.right(4));
                break;
            default:
                r.fields[PhoneRecord::LFone1 + k] = ddd + sub;
                break;
            }
            numbers << ddd + sub << QStringLiteral("0") + ddd + sub << sub;
        }
        bytes += r.toBytes();
    }
    dir.write("phone.dat", bytes);
    book.open();
    book.GeraRef();
    for (int i = 0; i < 200; ++i)
        numbers << QString::number(11 + rng.bounded(4) * 10) + subscriber();

    PhoneBook plain(dir.path()); // no desk settings at all
    plain.open();
    book.followDeskSettings(&desk);
    ASSERT_FALSE(desk.compareAreaCode);
    for (const QString &number : std::as_const(numbers)) {
        SCOPED_TRACE(number.toStdString());
        const PhoneIndex::Answer scan
            = PhoneIndex::scanFile(book.indexPath(), number, book.state.RecordCount);
        const ContactMatch m = book.findContact(number);
        ASSERT_EQ(m.record, scan.record <= records ? scan.record : 0);
        ASSERT_EQ(m.name, scan.name);
        ASSERT_FALSE(m.uncertain);
        ASSERT_EQ(book.lookupName(number), scan.name);
        ASSERT_FALSE(book.lastLookupUncertain());
        const ContactMatch p = plain.findContact(number);
        ASSERT_EQ(p.record, m.record);
        ASSERT_EQ(p.name, m.name);
    }
}

} // namespace
