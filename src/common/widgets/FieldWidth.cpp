// Text box widths measured with the box's font and style.
#include "common/widgets/FieldWidth.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// QLineEdit keeps this much space on either side of its text, inside the margins.
constexpr int HorizontalMargin = 2;
constexpr int CursorWidth = 1;

} // namespace

int FieldWidth::forText(const QLineEdit *field, const QString &text)
{
    const QMargins margins = field->textMargins();
    const QMargins contents = field->contentsMargins();
    const int inner = field->fontMetrics().horizontalAdvance(text) + CursorWidth + 2 * HorizontalMargin
        + margins.left() + margins.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth
        = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.state |= QStyle::State_Sunken;
    return field->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, field->sizeHint().height()), field)
        .width();
}

void FieldWidth::fit(QLineEdit *field, const QStringList &samples)
{
    field->ensurePolished(); // the style sheet's font, when there is one
    int width = field->minimumWidth();
    for (const QString &text : samples)
        width = std::max(width, forText(field, text));
    if (!field->placeholderText().isEmpty())
        width = std::max(width, forText(field, field->placeholderText()));
    field->setMinimumWidth(width);
}
