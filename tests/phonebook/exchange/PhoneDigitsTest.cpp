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
