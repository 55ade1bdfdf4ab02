#pragma once

#include <QStringList>

class QLineEdit;

// Minimum widths of text boxes from their own font, so a box shows a typical value and its
// placeholder whole at any font size or screen scale instead of a width in fixed pixels.
namespace FieldWidth {

// The width field needs to show text whole: frame, margins and the cursor included.
int forText(const QLineEdit *field, const QString &text);
// Makes field at least as wide as each of samples and its placeholder need.
void fit(QLineEdit *field, const QStringList &samples = {});

} // namespace FieldWidth
