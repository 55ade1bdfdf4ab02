/*
 * Turns the live settings' colour and font text into a widget's palette and font for the listing.
 * colorFromText parses a colour number and either maps a system colour to a role of the palette it
 * is given or unpacks red, green and blue from its low three bytes. apply uses it for the Base and
 * Text roles, each with the widget's current colour as the fallback, then sets the point size,
 * family, bold and italic. twipsToPixels converts widths stored in twips.
 */
#include "phonebook/widgets/ListAppearance.h"

#include "settings/FontStyles.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"

#include <QWidget>

namespace {

QPalette::ColorRole roleForSystemColor(int index)
{
    switch (index) {
    case 5:
        return QPalette::Base; // window background
    case 8:
        return QPalette::Text; // window text
    case 13:
        return QPalette::Highlight; // selection
    case 14:
        return QPalette::HighlightedText;
    case 15:
        return QPalette::Button; // button face
    case 16:
        return QPalette::Dark; // button shadow
    case 18:
        return QPalette::ButtonText;
    case 19:
        return QPalette::WindowText; // inactive caption text
    case 20:
        return QPalette::Light;
    case 21:
        return QPalette::Shadow; // dark 3-D shadow
    case 22:
        return QPalette::Midlight;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    case 7:
        return QPalette::WindowText; // menu text
    default:
        // Any index not listed above falls back to the Window role.
        return QPalette::Window; // borders, captions, desktop, menus
    }
}

} // namespace

QColor ListAppearance::colorFromText(const QString &text, const QPalette &palette, const QColor &fallback)
{
    const std::optional<qint32> number = ColorNumber::fromText(text);
    // Text that does not parse as a colour number gives the fallback.
    if (!number)
        return fallback;
    if (ColorNumber::isSystem(*number))
        return palette.color(roleForSystemColor(ColorNumber::systemIndex(*number)));
    // Red is the low byte, then green, then blue: the text "65280" gives (0, 255, 0), and "255"
    // gives pure red.
    const auto n = static_cast<quint32>(*number);
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

void ListAppearance::apply(QWidget &widget, const LiveSettings &settings)
{
    QPalette palette = widget.palette();
    // The current colour is the fallback, so a blank or bad setting leaves the role as the style
    // had it.
    palette.setColor(
        QPalette::Base, colorFromText(settings.BackColorValue, palette, palette.color(QPalette::Base)));
    // Text is resolved after Base has been set, so a system colour that maps to Base takes the new
    // Base colour.
    palette.setColor(
        QPalette::Text, colorFromText(settings.ForeColorValue, palette, palette.color(QPalette::Text)));
    widget.setPalette(palette);

    QFont font = widget.font();
    bool ok = false;
    const int size = settings.FontSize.trimmed().toInt(&ok);
    // A size that does not parse, or falls outside 1 to 200 points, keeps the widget's size.
    if (ok && size > 0 && size <= 200)
        font.setPointSize(size);
    // A blank font name keeps the widget's family.
    if (!settings.FontName.trimmed().isEmpty())
        font.setFamily(settings.FontName.trimmed());
    // Bold and italic are set from the style every time, so each one is cleared when FontStyles
    // does not report it.
    font.setBold(FontStyles::isBold(settings.FontStyle));
    font.setItalic(FontStyles::isItalic(settings.FontStyle));
    widget.setFont(font);
}

int ListAppearance::twipsToPixels(const QWidget &widget, int twips)
{
    // There are 1440 twips to an inch, so 720 twips at 96 DPI is 48 pixels; integer division drops
    // any fraction.
    return twips * widget.logicalDpiX() / 1440;
}
