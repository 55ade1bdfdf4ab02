#include "common/PhoneFormat.h"

#include <gtest/gtest.h>

TEST(PhoneFormat, ShapesOfTheBrazilianNumberingPlan)
{
    const struct {
        const char *number, *expected;
    } cases[] = {
        // With the area code: mobile (9 digits) and landline (8).
        {"11987654321", "(11) 98765-4321"},
        {"1133334444", "(11) 3333-4444"},
        {"4133334444", "(41) 3333-4444"},
        {"  1133334444 ", "(11) 3333-4444"},
        // Without the area code.
        {"33334444", "3333-4444"},
        {"987654321", "98765-4321"},
        // Toll-free and other non-geographic numbers, also the older 10-digit form.
        {"08001234567", "0800 123 4567"},
        {"03001234567", "0300 123 4567"},
        {"05001234567", "0500 123 4567"},
        {"09001234567", "0900 123 4567"},
        {"0800123456", "0800 123 456"},
        // The long-distance 0, with or without a carrier code.
        {"01133334444", "0 (11) 3333-4444"},
        {"011987654321", "0 (11) 98765-4321"},
        {"0211133334444", "0 21 (11) 3333-4444"},
        {"01511987654321", "0 15 (11) 98765-4321"},
        // Short service numbers stay as they are.
        {"190", "190"},
        {"102", "102"},
        {"10315", "10315"},
        // Anything else: as the device sent it.
        {"551133334444", "551133334444"}, // the country code
        {"1033334444", "1033334444"}, // no area code ends in 0
        {"1113334444", "1113334444"}, // no landline begins with 1
        {"11833334444", "11833334444"}, // nine digits not beginning with 9
        {"0800", "0800"},
        {"3334444", "3334444"},
        {"(11) 3333-4444", "(11) 3333-4444"},
        {"Privado", "Privado"},
        {"١١٣٣٣٣٤٤٤٤", "١١٣٣٣٣٤٤٤٤"}, // digits of another script
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatPhoneNumber(QString::fromUtf8(c.number)), QString::fromUtf8(c.expected)) << c.number;
}

TEST(PhoneFormat, PartsAndTheSettingSwitch)
{
    const PhoneNumberParts p = splitPhoneNumber(u"01511987654321");
    EXPECT_EQ(p.kind, PhoneNumberParts::Kind::WithAreaCode);
    EXPECT_EQ(p.trunkPrefix, u"0");
    EXPECT_EQ(p.carrier, u"15");
    EXPECT_EQ(p.areaCode, u"11");
    EXPECT_EQ(p.subscriber, u"987654321");
    EXPECT_TRUE(p.mobile());
    EXPECT_FALSE(splitPhoneNumber(u"1133334444").mobile());

    EXPECT_EQ(displayPhoneNumber(QStringLiteral("1133334444"), true), u"(11) 3333-4444");
    EXPECT_EQ(displayPhoneNumber(QStringLiteral("1133334444"), false), u"1133334444");
}

TEST(PhoneFormat, ChatAddressOnlyForMobilesWithAreaCode)
{
    const struct {
        const char *number, *url;
    } cases[] = {
        {"11987654321", "https://wa.me/5511987654321"},
        {"011987654321", "https://wa.me/5511987654321"},
        {"01511987654321", "https://wa.me/5511987654321"},
        {"1133334444", ""}, // a landline
        {"987654321", ""}, // no area code
        {"08001234567", ""},
        {"190", ""},
        {"11987654321&text=x", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(whatsAppUrl(QString::fromLatin1(c.number)).toString(), QString::fromLatin1(c.url))
            << c.number;
}
