#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

struct LiveSettings;
class QWidget;

// Colours and font of the phone-book listing from the live settings: colour numbers as
// decimal text (0x00BBGGRR, or 0x800000nn for a system colour, which takes the nearest role
// of the running style's palette) and the list font.
namespace ListAppearance {

QColor colorFromText(const QString &text, const QPalette &palette, const QColor &fallback);
void apply(QWidget &widget, const LiveSettings &settings);
// Pixels of a width in twips on this widget's screen.
int twipsToPixels(const QWidget &widget, int twips);

} // namespace ListAppearance
