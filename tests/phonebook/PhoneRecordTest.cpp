/*
 * Checks the fixed record layout of PhoneRecord, its conversion to and from bytes, and how a file
 * length maps to a record count.
 */
#include "phonebook/PhoneRecord.h"

#include <gtest/gtest.h>

TEST(PhoneRecord, LayoutIsContiguousAnd1064Bytes)
{
    int end = 0;
    // Each field must start where the previous one ends, so every offset equals the sum of the
    // widths before it, and the last end must equal Size.
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        EXPECT_EQ(PhoneRecord::Offsets[f], end) << f;
        end += PhoneRecord::Widths[f];
    }
    EXPECT_EQ(end, PhoneRecord::Size);
}

TEST(PhoneRecord, BytesRoundTripWithPaddingCutAndCp1252)
{
    PhoneRecord r;
    r[PhoneRecord::Nome] = QString::fromUtf16(u"ÇÃO");
    r[PhoneRecord::LFone1] = "1133334444";
    r[PhoneRecord::Obs] = "linha 1\r\nlinha 2";
    // "SPXXX" is longer than the Uf field: the bytes hold only "SPXX", and the decoded value is
    // "SPXX" too.
    r[PhoneRecord::Uf] = "SPXXX";
    const QByteArray bytes = r.toBytes();
    ASSERT_EQ(bytes.size(), 1064);
    // The two accented capitals become one byte each, and the rest of the name field is padded
    // with spaces.
    EXPECT_EQ(bytes.left(4), QByteArray("\xC7\xC3O "));
    EXPECT_EQ(bytes.mid(220, 4), QByteArray("SPXX"));
    EXPECT_EQ(bytes.mid(474, 15), QByteArray("1133334444     "));
    // CR LF inside Obs is stored as its raw bytes.
    EXPECT_EQ(bytes.mid(564, 16), QByteArray("linha 1\r\nlinha 2"));

    const PhoneRecord back = PhoneRecord::fromBytes(bytes);
    EXPECT_EQ(back[PhoneRecord::Nome], r[PhoneRecord::Nome]);
    EXPECT_EQ(back[PhoneRecord::Uf], QString("SPXX"));
    EXPECT_EQ(back[PhoneRecord::Obs], r[PhoneRecord::Obs]);
}

TEST(PhoneRecord, RecordCountRoundsHalfToEvenAndNeverZero)
{
    const struct {
        qint64 length;
        int count;
    } cases[] = {
        {0, 1}, {500, 1}, {532, 1}, // 0.5 rounds to the even 0, then 0 becomes 1
        {1064, 1}, {1596, 2}, // 1.5 rounds to 2
        {2128, 2}, {2660, 2}, // 2.5 rounds to 2
        {3192, 3}, {3724, 4}, // 3.5 rounds to 4
    };
    // Each count is length / 1064 rounded half to even; for example, 500 gives about 0.47, which
    // rounds to 0 and is then raised to 1.
    for (const auto &c : cases)
        EXPECT_EQ(PhoneRecord::recordCountForLength(c.length), c.count) << c.length;
}
