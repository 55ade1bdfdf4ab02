/*
 * Checks ColorResolver, which turns stored colour numbers and texts into colours, builds the list
 * font from the live settings and applies both to a widget. Plain numbers carry red in the low
 * byte and blue in the high byte. Numbers with the top bit set pick a role from a palette, so a
 * palette whose roles all differ shows which role each index takes. Sizes and texts outside what
 * is accepted fall back to defaults.
 */
#include "settings/widgets/ColorResolver.h"
#include "settings/FontStyles.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using P = QPalette;

// A palette in which every role of every group has a colour of its own.
QPalette distinctPalette()
{
    // Each group and role gets its own n, counting from 1. The red value n and the green value
    // 255-n stay distinct while n is below 256, so no two roles share a colour.
    QPalette palette;
    int n = 1;
    for (const P::ColorGroup group : {P::Active, P::Inactive, P::Disabled})
        for (int role = 0; role < P::NColorRoles; ++role, ++n)
            palette.setColor(group, P::ColorRole(role), QColor(n, 255 - n, (n * 7) % 256));
    return palette;
}

TEST(ColorResolver, OneTableFromColourNumbersToColours)
{
    const QPalette palette = distinctPalette();
    const auto role = [&palette](P::ColorGroup g, P::ColorRole r) { return palette.color(g, r); };
    struct Row {
        quint32 number;
        QColor expected;
        const char *why;
    };
    // 0xFDC579 splits into low byte 0x79 = 121 red, 0xC5 = 197 green and 0xFD = 253 blue, giving
    // (121,197,253). With the top bit set, the low bits are an index. Indexes without a role of
    // their own, such as 25, 30 or 0xFF, give the active Window colour.
    const Row rows[] = {
        {0xFDC579, QColor(121, 197, 253), "azul1: red in the low byte"},
        {0x0000FF, QColor(255, 0, 0), "amba2: pure red"},
        {0x000000, QColor(0, 0, 0), "black"},
        {0xFFFFFF, QColor(255, 255, 255), "white"},
        {0x80000000, role(P::Active, P::Button), "0 scroll bar"},
        {0x80000001, role(P::Active, P::Window), "1 desktop"},
        {0x80000002, role(P::Active, P::Highlight), "2 active caption"},
        {0x80000003, role(P::Inactive, P::Highlight), "3 inactive caption"},
        {0x80000004, role(P::Active, P::Window), "4 menu"},
        {0x80000005, role(P::Active, P::Base), "5 window background"},
        {0x80000006, role(P::Active, P::Shadow), "6 window frame"},
        {0x80000007, role(P::Active, P::WindowText), "7 menu text"},
        {0x80000008, role(P::Active, P::Text), "8 window text"},
        {0x80000009, role(P::Active, P::HighlightedText), "9 caption text"},
        {0x8000000A, role(P::Active, P::Window), "10 active border (wind2)"},
        {0x8000000B, role(P::Inactive, P::Window), "11 inactive border"},
        {0x8000000C, role(P::Active, P::Mid), "12 application workspace"},
        {0x8000000D, role(P::Active, P::Highlight), "13 selection (azul2)"},
        {0x8000000E, role(P::Active, P::HighlightedText), "14 selected text"},
        {0x8000000F, role(P::Active, P::Button), "15 button face (wind1)"},
        {0x80000010, role(P::Active, P::Dark), "16 button shadow (wind3)"},
        {0x80000011, role(P::Disabled, P::Text), "17 grey text"},
        {0x80000012, role(P::Active, P::ButtonText), "18 button text"},
        {0x80000013, role(P::Inactive, P::WindowText), "19 inactive caption text (cian1)"},
        {0x80000014, role(P::Active, P::Light), "20 button highlight"},
        {0x80000015, role(P::Active, P::Shadow), "21 dark 3-D shadow (wind4)"},
        {0x80000016, role(P::Active, P::Midlight), "22 3-D light"},
        {0x80000017, role(P::Active, P::ToolTipText), "23 tooltip text"},
        {0x80000018, role(P::Active, P::ToolTipBase), "24 tooltip background (bege1)"},
        {0x80000019, role(P::Active, P::Window), "25 unused"},
        {0x8000001A, role(P::Active, P::Link), "26 hot-tracked item"},
        {0x8000001E, role(P::Active, P::Window), "30 menu bar"},
        {0x800000FF, role(P::Active, P::Window), "an index past the table"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        // The unsigned literal is cast to qint32, so 0x80000000 and above become negative numbers.
        // Each one must resolve the same way directly and after a round trip through toText.
        const auto number = static_cast<qint32>(row.number);
        EXPECT_EQ(ColorResolver::fromNumber(number, palette), row.expected);
        EXPECT_EQ(ColorResolver::fromText(ColorNumber::toText(number), palette, Qt::magenta), row.expected);
    }
    // Empty, non-numeric, partly numeric and too large for 32 bits: all give the fallback colour
    // passed in, here magenta.
    for (const char *text : {"", "azul", "12abc", "99999999999"})
        EXPECT_EQ(
            ColorResolver::fromText(QString::fromLatin1(text), palette, Qt::magenta), QColor(Qt::magenta))
            << text;
}

TEST(ColorResolver, SizesOutsideTheListAndUnknownColoursTakeTheDefaults)
{
    // Sizes 6 to 14 are kept, with blanks trimmed. 5, 15, 99, 0, empty, letters and a decimal all
    // become 10, and the style Negrito gives bold only.
    const struct {
        const char *size;
        int points;
    } sizes[] = {{"6", 6}, {"14", 14}, {" 8 ", 8}, {"5", 10}, {"15", 10}, {"99", 10}, {"0", 10}, {"", 10},
        {"ab", 10}, {"10.5", 10}};
    LiveSettings s;
    s.FontName = QStringLiteral("DejaVu Sans");
    s.FontStyle = QStringLiteral("Negrito");
    QFont base;
    base.setPointSize(9);
    for (const auto &row : sizes) {
        s.FontSize = QString::fromLatin1(row.size);
        EXPECT_EQ(FontStyles::pointSize(s.FontSize), row.points) << row.size;
        const QFont font = ColorResolver::listFont(s, base);
        EXPECT_EQ(font.pointSize(), row.points) << row.size;
        EXPECT_TRUE(font.bold());
        EXPECT_FALSE(font.italic());
    }
    // A blank font name falls back to Arial.
    s.FontName = QStringLiteral("  ");
    EXPECT_EQ(ColorResolver::listFont(s, base).family(), u"Arial");

    // A colour value that is not a number: the default names' colours.
    const QPalette system = QApplication::palette();
    // verde is not a number, so the back and fore colours take the defaults: wind2, the active
    // Window colour, and black.
    s.BackColorValue = QStringLiteral("verde");
    s.ForeColorValue.clear();
    EXPECT_EQ(ColorResolver::backColor(s), system.color(P::Active, P::Window)) << "wind2";
    EXPECT_EQ(ColorResolver::foreColor(s), QColor(Qt::black));
}

TEST(ColorResolver, AViewPaintsItsRowsAndAnyOtherWidgetItsBackground)
{
    LiveSettings s;
    // 65280 is 0x00FF00, green. 16711680 is 0xFF0000, blue in the high byte.
    s.BackColorValue = QStringLiteral("65280"); // green
    s.ForeColorValue = QStringLiteral("16711680"); // blue
    s.FontSize = QStringLiteral("14");
    s.FontStyle = QString::fromUtf8("Itálico Negrito");
    QTableView view;
    const QColor header = view.palette().color(P::Window);
    QLabel label;
    // Both widgets get the Base and Text colours and the font; only the view's Window colour is
    // left alone.
    for (QWidget *w : {static_cast<QWidget *>(&view), static_cast<QWidget *>(&label)}) {
        ColorResolver::applyListAppearance(*w, s);
        EXPECT_EQ(w->palette().color(P::Base), QColor(0, 255, 0));
        EXPECT_EQ(w->palette().color(P::Text), QColor(0, 0, 255));
        EXPECT_EQ(w->font().pointSize(), 14);
        EXPECT_TRUE(w->font().bold());
        EXPECT_TRUE(w->font().italic());
    }
    EXPECT_EQ(view.palette().color(P::Window), header) << "the header keeps the style's colours";
    EXPECT_EQ(label.palette().color(P::Window), QColor(0, 255, 0));
    EXPECT_EQ(label.palette().color(P::WindowText), QColor(0, 0, 255));
    // The label paints its own background, which its Window colour needs in order to show.
    EXPECT_TRUE(label.autoFillBackground());
}

} // namespace
