/*
 * Checks the two phone-number helpers as tables of written input and expected digits. normalize
 * keeps only the ASCII digits of a number and ignores URI parameters. national also drops a
 * leading Brazilian country code 55 and keeps foreign numbers and national numbers of area code 55
 * whole. Through a flag, it reports when the text held nothing but that code.
 */
#include "phonebook/exchange/PhoneDigits.h"

#include <gtest/gtest.h>

TEST(PhoneDigits, KeepsOnlyTheDigitsOfTheNumber)
{
    const struct {
        const char *written;
        const char *digits;
    } cases[] = {
        {"+55 (11) 3333-4444", "551133334444"}, {"011 2222-1111", "01122221111"},
        {"tel:+1-418-656-9254;ext=102", "14186569254"}, // URI parameters are not the number
        {"TEL:+1-418-262-6501", "14182626501"}, {"  (21) 9 8888.7777 ", "21988887777"}, {"sem número", ""},
        {"", ""}, {"١٢٣", ""}, // other scripts' digits are not what the device reports
    };
    for (const auto &c : cases)
        EXPECT_EQ(PhoneDigits::normalize(QString::fromUtf8(c.written)), QString::fromUtf8(c.digits))
            << c.written;
}

TEST(PhoneDigits, BrazilianNumbersLoseTheirCountryCodeOthersKeepEveryDigit)
{
    // With area code 55, 5532221111 and 55999998888 stay whole, while 551133334444 and
    // 5511981234567 lose their 55. A bare 55 written without a plus is not flagged as a country
    // code.
    const struct {
        const char *written;
        const char *national;
        bool countryCodeOnly;
    } cases[] = {
        {"+55 11 98123-4567", "11981234567", false},
        {"5511981234567", "11981234567", false},
        {"+55 (21) 3333-4444", "2133334444", false},
        {"tel:+55-11-3333-4444", "1133334444", false},
        {"551133334444", "1133334444", false},
        // A national number of area code 55 is left alone.
        {"(55) 3222-1111", "5532221111", false},
        {"55 99999-8888", "55999998888", false},
        {"+1 418 656 9254", "14186569254", false},
        {"+55 0800 123 4567", "5508001234567", false},
        {"+55", "55", true},
        {" + 55 ", "55", true},
        {"55", "55", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        // The flag starts opposite to the expected value, so each case proves that national writes
        // it.
        bool countryOnly = !c.countryCodeOnly;
        EXPECT_EQ(
            PhoneDigits::national(QString::fromUtf8(c.written), &countryOnly), QString::fromUtf8(c.national))
            << c.written;
        EXPECT_EQ(countryOnly, c.countryCodeOnly) << c.written;
    }
}
