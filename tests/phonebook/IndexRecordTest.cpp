/*
 * Checks that an index entry built straight from the raw bytes of a phone.dat record, through
 * fromPhoneBytes into a buffer, equals byte for byte the one built from the decoded PhoneRecord.
 * Hand-made cases cover padding, full fields, high bytes, NUL and tab, cut records and an empty
 * one; 300 seeded random records follow.
 */
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneRecord.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// A phone.dat record with raw bytes put at given offsets over spaces.
QByteArray rawRecord(
    std::initializer_list<std::pair<int, QByteArray>> parts, qsizetype size = PhoneRecord::Size)
{
    // A full record of spaces is patched and then cut to size, so a smaller size gives a record
    // that ends early.
    QByteArray bytes(PhoneRecord::Size, ' ');
    for (const auto &[offset, text] : parts)
        bytes.replace(offset, text.size(), text);
    return bytes.first(size);
}

QByteArray fromBytes(const QByteArray &phone, qint32 n)
{
    // Zero-filled first, so any byte fromPhoneBytes leaves unwritten shows up as zero in the
    // comparison.
    QByteArray out(IndexRecord::Size, '\0');
    IndexRecord::fromPhoneBytes(phone, n, out.data());
    return out;
}

QByteArray decoded(const QByteArray &phone, qint32 n)
{
    return IndexRecord::fromPhoneRecord(PhoneRecord::fromBytes(phone), n).toBytes();
}

} // namespace

TEST(IndexRecord, EntryFromRecordBytesEqualsTheOneFromTheDecodedRecord)
{
    // Byte offsets in the record; phone fields sit 15 apart, so Fone6 is 474 + 5 × 15 = 549.
    constexpr int Nome = 0, Fone1 = 474, Fone2 = 489, Fone6 = 549;
    const struct {
        const char *why;
        QByteArray phone;
    } cases[] = {
        {"blank record", rawRecord({})},
        {"padded fields", rawRecord({{Nome, "  ANA  "}, {Fone1, " 011 3333-4444 "}, {Fone2, "2244"}})},
        {"15 characters without blanks",
            rawRecord({{Fone6, "123456789012345"}, {Nome, QByteArray(60, 'N')}})},
        {"bytes above 0x7F, undefined ones too",
            rawRecord({{Nome, "Jo\xE3o \x81\x8D\x9D"},
                {Fone1,
                    "\xA0\x81"
                    "12\xFF"}})},
        {"NUL and tab are not blanks",
            rawRecord({{Nome, QByteArray("\0A\t", 3)}, {Fone1, QByteArray("\t1\0 2", 5)}})},
        {"cut inside lFone1", rawRecord({{Nome, "CORTADO"}, {Fone1, "1133334444"}}, Fone1 + 6)},
        {"cut inside the name", rawRecord({{Nome, "NOME LONGO"}}, 3)},
        {"past the end of the file", QByteArray()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fromBytes(c.phone, 7).toHex(' '), decoded(c.phone, 7).toHex(' ')) << c.why;

    // Random bytes of every value, in whole and cut records.
    QRandomGenerator rng(5);
    for (int i = 0; i < 300; ++i) {
        QByteArray phone(PhoneRecord::Size, ' ');
        for (char &b : phone)
            if (rng.bounded(3) == 0)
                b = char(rng.bounded(256));
        // Odd rounds keep the whole record and even ones cut it to 0 to Size − 1 bytes; about one
        // byte in three is random.
        phone.truncate(i % 2 ? PhoneRecord::Size : qsizetype(rng.bounded(PhoneRecord::Size)));
        ASSERT_EQ(fromBytes(phone, i), decoded(phone, i)) << i;
    }
}
