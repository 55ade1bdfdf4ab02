/*
 * Builds a window's layout as a scroll area holding the page above a button layout, and later
 * measures the size that shows that page whole. wholePage finds the parts by the name "scroll" and
 * the second item of the window's layout, so it relies on the structure build made. When those
 * parts are missing, the window's own size hint is used.
 */
#include "common/widgets/ScrollingPage.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

namespace ScrollingPage {

QScrollArea *build(QWidget *window, QWidget *page, QLayout *buttons)
{
    auto *scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setWidget(page);
    // A resizable widget lets the page stretch to fill the area when the window is larger than the
    // page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumSize(240, 120);
    scroll->setFocusPolicy(Qt::NoFocus); // a field taking the focus scrolls into view by itself
    auto *outer = new QVBoxLayout(window);
    outer->addWidget(scroll, 1);
    outer->addLayout(buttons);
    return scroll;
}

QSize wholePage(const QWidget *window)
{
    const auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("scroll"));
    const QLayout *outer = window->layout();
    // Without a scroll area, a page, or both layout items, this is not a window build laid out.
    if (!scroll || !scroll->widget() || !outer || outer->count() < 2)
        return window->sizeHint();
    const QSize page = scroll->widget()->sizeHint();
    const QSize buttons = outer->itemAt(1)->sizeHint();
    const QMargins margins = outer->contentsMargins();
    // The scroll bar's width is added even when no bar shows.
    return {page.width() + scroll->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right(),
        page.height() + outer->spacing() + buttons.height() + margins.top() + margins.bottom()};
}

} // namespace ScrollingPage
