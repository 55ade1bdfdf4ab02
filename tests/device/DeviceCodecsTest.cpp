/*
 * Tests two small text converters: one maps a single hexadecimal digit to four binary characters,
 * and the other maps a hex pair to a three-digit zero-padded decimal.
 */
#include "device/DeviceCodecs.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(HexToBin, EveryDigitBothCasesAndRejects)
{
    const char *expected[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111", "1000",
        "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
    for (int v = 0; v < 16; ++v) {
        const QString digit = QString::number(v, 16);
        // Upper and lower case must give the same bits.
        EXPECT_EQ(HEX_2_BIN(digit.toUpper()), QLatin1String(expected[v])) << v;
        EXPECT_EQ(HEX_2_BIN(digit.toLower()), QLatin1String(expected[v])) << v;
    }
    // Anything but exactly one hex digit yields an empty string; this includes two digits, an
    // empty string and a Latin-1 byte above 0x7f.
    const char *rejected[] = {"G", "h", "", "10", " ", "-", "\xff"};
    for (const char *text : rejected)
        EXPECT_EQ(HEX_2_BIN(QString::fromLatin1(text)), QString()) << text;
}

TEST(HexEncode, PairsGiveZeroPaddedDecimal)
{
    // "5" reads as 0x55 = 85, because the same character serves as both digits. "1X3" reads as
    // 0x13 = 19, because the middle character is never looked at.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"00", "000"}, {"0A", "010"}, {"7F", "127"}, {"80", "128"}, {"FF", "255"}, {"09", "009"},
        {"10", "016"}, {"C8", "200"}, {"1f", "031"}, {"5", "085"}, // one character is both digits
        {"", "000"}, // nothing to convert
        {"G1", "001"}, // a non-hex digit counts as zero bits
        {"1X3", "019"}, // only the first and the last character count
    };
    for (const auto &c : cases)
        EXPECT_EQ(hexencode(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
}
