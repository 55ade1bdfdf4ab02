#include "settings/widgets/ColorResolver.h"

#include "settings/FontStyles.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QWidget>

namespace {

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Index of the system colour table -> the palette role that plays the same part.
SystemRole roleFor(int index)
{
    using P = QPalette;
    switch (index) {
    case 0:
        return {P::Active, P::Button}; // scroll bar
    case 1:
        return {P::Active, P::Window}; // desktop
    case 2:
        return {P::Active, P::Highlight}; // active caption
    case 3:
        return {P::Inactive, P::Highlight}; // inactive caption
    case 4:
        return {P::Active, P::Window}; // menu
    case 5:
        return {P::Active, P::Base}; // window background
    case 6:
        return {P::Active, P::Shadow}; // window frame
    case 7:
        return {P::Active, P::WindowText}; // menu text
    case 8:
        return {P::Active, P::Text}; // window text
    case 9:
        return {P::Active, P::HighlightedText}; // caption text
    case 10:
        return {P::Active, P::Window}; // active border
    case 11:
        return {P::Inactive, P::Window}; // inactive border
    case 12:
        return {P::Active, P::Mid}; // application workspace
    case 13:
        return {P::Active, P::Highlight}; // selection background
    case 14:
        return {P::Active, P::HighlightedText}; // selection text
    case 15:
        return {P::Active, P::Button}; // button face
    case 16:
        return {P::Active, P::Dark}; // button shadow
    case 17:
        return {P::Disabled, P::Text}; // grey text
    case 18:
        return {P::Active, P::ButtonText}; // button text
    case 19:
        return {P::Inactive, P::WindowText}; // inactive caption text
    case 20:
        return {P::Active, P::Light}; // button highlight
    case 21:
        return {P::Active, P::Shadow}; // dark 3-D shadow
    case 22:
        return {P::Active, P::Midlight}; // 3-D light
    case 23:
        return {P::Active, P::ToolTipText}; // tooltip text
    case 24:
        return {P::Active, P::ToolTipBase}; // tooltip background
    case 26:
        return {P::Active, P::Link}; // hot-tracked item
    case 27:
        return {P::Active, P::Highlight}; // active caption gradient
    case 28:
        return {P::Inactive, P::Highlight}; // inactive caption gradient
    case 29:
        return {P::Active, P::Highlight}; // menu highlight
    case 30:
        return {P::Active, P::Window}; // menu bar
    default:
        return {P::Active, P::Window};
    }
}

} // namespace

QColor ColorResolver::fromNumber(qint32 number, const QPalette &system)
{
    if (ColorNumber::isSystem(number)) {
        const SystemRole r = roleFor(ColorNumber::systemIndex(number));
        return system.color(r.group, r.role);
    }
    const auto n = static_cast<quint32>(number);
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

QColor ColorResolver::fromText(const QString &text, const QPalette &system, const QColor &fallback)
{
    const auto number = ColorNumber::fromText(text);
    return number ? fromNumber(*number, system) : fallback;
}

namespace {

QColor valueOrDefault(const QString &value, const QString &defaultName)
{
    const QPalette system = QApplication::palette();
    return ColorResolver::fromText(
        value, system, ColorResolver::fromNumber(ColorNumber::forName(defaultName).value_or(0), system));
}

} // namespace

QColor ColorResolver::backColor(const LiveSettings &settings)
{
    return valueOrDefault(settings.BackColorValue, LiveSettings().BackColorName);
}

QColor ColorResolver::foreColor(const LiveSettings &settings)
{
    return valueOrDefault(settings.ForeColorValue, LiveSettings().ForeColorName);
}

QFont ColorResolver::listFont(const LiveSettings &settings, QFont base)
{
    const QString family = settings.FontName.trimmed();
    base.setFamily(family.isEmpty() ? LiveSettings().FontName : family);
    base.setPointSize(FontStyles::pointSize(settings.FontSize));
    base.setBold(FontStyles::isBold(settings.FontStyle));
    base.setItalic(FontStyles::isItalic(settings.FontStyle));
    return base;
}

void ColorResolver::applyListAppearance(QWidget &widget, const LiveSettings &settings)
{
    QPalette palette = widget.palette();
    const QColor back = backColor(settings);
    const QColor fore = foreColor(settings);
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, fore);
    // An item view paints its rows with Base and Text; its header and frame keep the style's
    // colours. Any other widget paints its background and text with Window and WindowText.
    if (!qobject_cast<QAbstractItemView *>(&widget)) {
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::WindowText, fore);
        widget.setAutoFillBackground(true);
    }
    widget.setPalette(palette);
    widget.setFont(listFont(settings, widget.font()));
}
