#pragma once

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

// The width a text box has for its text as it is laid out now: its contents as the style
// draws them, less the text margins and the 2 pixels QLineEdit keeps on either side.
inline int textRoom(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth
        = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    return contents.marginsRemoved(field->textMargins()).width() - 2 * 2;
}

// The room text needs in field: its advance in the field's font and the cursor after it.
inline int textNeed(const QLineEdit *field, const QString &text)
{
    return field->fontMetrics().horizontalAdvance(text) + 1;
}
