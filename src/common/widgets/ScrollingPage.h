#pragma once

class QLayout;
class QScrollArea;
class QSize;
class QWidget;

// The layout of a settings-like window: its fields on a page that scrolls on a screen lower
// than the window, and its buttons below the page, always on screen.
namespace ScrollingPage {

// Lays out window as the page (in a scroll area named "scroll") above buttons.
QScrollArea *build(QWidget *window, QWidget *page, QLayout *buttons);
// The window's size that shows the whole page, with room for a vertical scroll bar so that a
// low screen scrolls the page only up and down.
QSize wholePage(const QWidget *window);

} // namespace ScrollingPage
