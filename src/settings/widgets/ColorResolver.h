#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

struct LiveSettings;
class QWidget;

// The one mapping from the stored appearance of the lists to what widgets paint with, used by
// the call list, the phone-book listing and the settings preview alike. Colour numbers are
// 0x00BBGGRR, or 0x800000nn for a system colour, which takes the nearest role of the running
// style's palette (the application's, never a widget's own, which may already carry the
// list colours).
namespace ColorResolver {

QColor fromNumber(qint32 number, const QPalette &system);
// The decimal text the value variables hold; fallback when the text is not a number.
QColor fromText(const QString &text, const QPalette &system, const QColor &fallback);

// The lists' background and text colours; a value that is not a number gives the colour of
// the default name ("wind2", "black").
QColor backColor(const LiveSettings &settings);
QColor foreColor(const LiveSettings &settings);

// base with the list font of settings: family ("Arial" when none), the size by
// FontStyles::pointSize, bold and italic by style.
QFont listFont(const LiveSettings &settings, QFont base);
// Background, text colour and font of the lists applied to a widget: the rows of an item view,
// the background and text of any other widget (the preview).
void applyListAppearance(QWidget &widget, const LiveSettings &settings);

// Pixels of a width in twips at a logical resolution, rounded to the nearest pixel.
inline int twipsToPixels(int twips, int logicalDpi)
{
    return qRound(twips * logicalDpi / 1440.0);
}

} // namespace ColorResolver
