#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

struct LiveSettings;
class QWidget;

// Turns the stored colour numbers and font choices into what widgets paint with. System colours
// (0x800000nn) take the nearest role of the running style's palette.
namespace ColorResolver {

QColor fromNumber(qint32 number, const QPalette &palette);
// The decimal text the value variables hold; fallback when the text is not a number.
QColor fromText(const QString &text, const QPalette &palette, const QColor &fallback);

// base with the list font of settings: family, point size (kept when the size text is not a
// number from 1 to 200), bold and italic by style.
QFont listFont(const LiveSettings &settings, QFont base);
// Background, text colour and font of the lists applied to a widget (the call list, the preview).
void applyListAppearance(QWidget &widget, const LiveSettings &settings);

} // namespace ColorResolver
