/*
 * Checks GetCor, which looks up the back and fore colour names in a LiveSettings and writes each
 * colour's number as decimal text into the matching value field. It also checks the ColorNumber
 * helpers behind GetCor. The table fixes both the 20 names and their order in ColorNumber::names.
 * A name that is not recognised, even one that differs only in case or a trailing blank, leaves
 * its value field as it was, while the other field is still updated. The last test covers forName,
 * fromText and the system-colour flag with its index.
 */
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"

#include <gtest/gtest.h>

TEST(GetCor, EveryNameGivesItsColourNumberAsDecimalText)
{
    const struct {
        const char *name;
        const char *text;
    } table[] = {
        {"azul1", "16631161"},
        {"azul2", "-2147483635"},
        {"cian1", "-2147483629"},
        {"cian2", "16777088"},
        {"amba1", "16576"},
        {"amba2", "255"},
        {"verd1", "11659952"},
        {"verd2", "49152"},
        {"verd3", "32768"},
        {"larj1", "8438015"},
        {"larj2", "16576"},
        {"amar1", "8454143"},
        {"amar2", "49344"},
        {"black", "0"},
        {"white", "16777215"},
        {"bege1", "-2147483624"},
        {"wind1", "-2147483633"},
        {"wind2", "-2147483638"},
        {"wind3", "-2147483632"},
        {"wind4", "-2147483627"},
    };
    ASSERT_EQ(ColorNumber::names().size(), 20);
    int i = 0;
    for (const auto &row : table) {
        EXPECT_EQ(ColorNumber::names().value(i++), QString::fromLatin1(row.name)) << "list order";
        LiveSettings s;
        s.BackColorName = QString::fromLatin1(row.name);
        s.ForeColorName = QString::fromLatin1(row.name);
        GetCor(s);
        EXPECT_EQ(s.BackColorValue, QString::fromLatin1(row.text)) << row.name;
        EXPECT_EQ(s.ForeColorValue, QString::fromLatin1(row.text)) << row.name;
    }
}

TEST(GetCor, UnknownNameLeavesTheValueAlone)
{
    LiveSettings s;
    s.BackColorValue = QStringLiteral("123");
    s.ForeColorValue = QStringLiteral("456");
    // ForeColorValue is set back to 456 at the end of each pass. So each check for the white value
    // shows that GetCor rewrote the fore value in that same call, even though the back name was
    // rejected.
    for (const char *name : {"Azul1", "", "azul1 ", "roxo9"}) {
        s.BackColorName = QString::fromLatin1(name);
        s.ForeColorName = QStringLiteral("white");
        GetCor(s);
        EXPECT_EQ(s.BackColorValue, u"123") << name;
        EXPECT_EQ(s.ForeColorValue, u"16777215");
        s.ForeColorValue = QStringLiteral("456");
    }
}

TEST(GetCor, SystemColoursAreFlaggedWithTheirIndex)
{
    // forName returns an optional. Dereferencing it here relies on wind1 being in the table.
    const qint32 wind1 = *ColorNumber::forName(QStringLiteral("wind1"));
    EXPECT_TRUE(ColorNumber::isSystem(wind1));
    EXPECT_EQ(ColorNumber::systemIndex(wind1), 15);
    EXPECT_FALSE(ColorNumber::isSystem(*ColorNumber::forName(QStringLiteral("white"))));
    EXPECT_EQ(
        ColorNumber::fromText(QStringLiteral("-2147483638")), *ColorNumber::forName(QStringLiteral("wind2")));
    EXPECT_FALSE(ColorNumber::fromText(QStringLiteral("azul")).has_value());
}
