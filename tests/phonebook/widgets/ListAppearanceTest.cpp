/*
 * Checks how ListAppearance turns stored colour and font text into a table view's palette and
 * font. colorFromText reads a decimal number as blue-green-red with red in the low byte, reads the
 * listed numbers with the top bit set as roles of the given palette, and gives the fallback for
 * empty or non-numeric text. apply uses it for the view's background and text colours and reads
 * the size and style words into the font.
 */
#include "phonebook/widgets/ListAppearance.h"
#include "settings/LiveSettings.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace {

TEST(ListAppearance, ColourNumbersAreBgrOrSystemRoles)
{
    QPalette palette;
    // Each role gets its own colour, so the result shows which role was picked.
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    palette.setColor(QPalette::ToolTipBase, QColor(7, 8, 9));
    const QColor fallback(10, 11, 12);
    struct Case {
        QString text;
        QColor expected;
        const char *why;
    };
    const Case cases[] = {
        {"16631161", QColor(121, 197, 253), "0xFDC579: red in the low byte"},
        {"255", QColor(255, 0, 0), "pure red"},
        {"0", QColor(0, 0, 0), "black"},
        {"-2147483633", QColor(4, 5, 6), "0x8000000F: button face"},
        {"-2147483624", QColor(7, 8, 9), "0x80000018: tooltip background"},
        {"-2147483643", QColor(1, 2, 3), "0x80000005: window background"},
        {"", fallback, "no value yet"},
        {"azul", fallback, "not a number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ListAppearance::colorFromText(c.text, palette, fallback), c.expected);
    }
}

TEST(ListAppearance, AppliesColoursAndFontStyle)
{
    LiveSettings settings;
    // 65280 is 0x00FF00, the middle byte, so green. 16711680 is 0xFF0000, the high byte, which is
    // blue in this order.
    settings.BackColorValue = "65280"; // green
    settings.ForeColorValue = "16711680"; // blue
    settings.FontSize = "14";
    // Both style words are read from one string, so bold and italic are set together.
    settings.FontStyle = "Itálico Negrito";
    QTableView view;
    ListAppearance::apply(view, settings);
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(view.font().pointSize(), 14);
    EXPECT_TRUE(view.font().bold());
    EXPECT_TRUE(view.font().italic());

    settings.FontSize = "x";
    // "Normal" clears both bold and italic, which the earlier call had set.
    settings.FontStyle = "Normal";
    ListAppearance::apply(view, settings);
    EXPECT_EQ(view.font().pointSize(), 14) << "a size that is not a number keeps the font size";
    EXPECT_FALSE(view.font().bold());
    EXPECT_FALSE(view.font().italic());
}

} // namespace
