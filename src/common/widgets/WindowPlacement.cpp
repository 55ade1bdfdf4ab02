/*
 * Connects a window to WindowPlacementRules and WindowMemory through an event filter on it. Each
 * non-spontaneous Show gathers the remembered place, the shown owner's frame, every screen's
 * available area and a frame estimate into a PlacementRequest, then applies the client rectangle
 * that comes back. Moves and resizes restart a 400 ms single-shot timer whose timeout stores the
 * place, and a non-spontaneous Hide stores it at once. m_placing keeps the program's own
 * setGeometry from counting as a move by the user.
 */
#include "common/widgets/WindowPlacement.h"

#include "common/WindowMemory.h"
#include "common/WindowPlacementRules.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

// Before a window is first mapped its frame is unknown: the owner's frame is the best guess,
// else a title bar of the style's height.
QMargins frameMargins(const QWidget *window, const QWidget *owner)
{
    const auto marginsOf = [](const QWidget *w) {
        const QRect frame = w->frameGeometry();
        const QRect client = w->geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom());
    };
    // Before the window is mapped its frame equals its client area, and those zero margins would
    // be taken as real.
    if (window->testAttribute(Qt::WA_WState_Created) && window->frameGeometry() != window->geometry())
        return marginsOf(window);
    if (owner && owner->frameGeometry() != owner->geometry())
        return marginsOf(owner);
    // With a border of 4 and a title bar of 20, the margins are 4, 24, 4 and 4.
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
}

} // namespace

WindowPlacement::WindowPlacement(QWidget *window, const QString &name)
    : QObject(window)
    , m_window(window)
    , m_name(name)
{
    // of() finds the placement by this name, which is how attach returns the first placement.
    setObjectName(QStringLiteral("WindowPlacement"));
    m_rememberLater.setSingleShot(true);
    m_rememberLater.setInterval(400);
    connect(&m_rememberLater, &QTimer::timeout, this, &WindowPlacement::remember);
    window->installEventFilter(this);
}

WindowPlacement *WindowPlacement::attach(QWidget *window, QWidget *owner, const QString &name)
{
    if (!window)
        return nullptr;
    // setParent hides a widget, so a window on screen is shown again; the added Qt::Window flag
    // keeps it a window of its own.
    if (owner && window->parentWidget() != owner) {
        // A window of its own (title bar, task switcher) that stays above its owner.
        const bool shown = window->isVisible();
        window->setParent(owner, window->windowFlags() | Qt::Window);
        if (shown)
            window->show();
    }
    // The owner is set even when a placement already exists, but the first name is kept.
    if (WindowPlacement *existing = of(window))
        return existing;
    return new WindowPlacement(window, name);
}

WindowPlacement *WindowPlacement::of(const QWidget *window)
{
    return window
        ? window->findChild<WindowPlacement *>(QStringLiteral("WindowPlacement"), Qt::FindDirectChildrenOnly)
        : nullptr;
}

QWidget *WindowPlacement::shownOwner() const
{
    // A window opened from a hidden one (the password window before the settings) centres on
    // the nearest window that is on screen.
    for (QWidget *w = m_window->parentWidget(); w; w = w->parentWidget()) {
        // window() jumps to the top-level widget, and the loop then goes on from that window's
        // parent.
        w = w->window();
        if (w->isVisible() && !w->isMinimized())
            return w;
    }
    return nullptr;
}

void WindowPlacement::place()
{
    QWidget *owner = shownOwner();
    PlacementRequest request;
    const std::optional<WindowMemory::Place> kept = WindowMemory::place(m_name);
    request.size = kept ? kept->geometry.size() : m_window->size();
    // The minimum size hint counts only when valid; the larger of the two minimums is used.
    request.minimum = m_window->minimumSizeHint().isValid()
        ? m_window->minimumSize().expandedTo(m_window->minimumSizeHint())
        : m_window->minimumSize();
    if (kept)
        request.rememberedAt = kept->geometry.topLeft();
    if (owner)
        request.owner = owner->frameGeometry();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // When the owner's screen is not in the list, currentScreen stays 0.
    const QScreen *current = owner ? owner->screen() : QGuiApplication::primaryScreen();
    for (const QScreen *screen : screens) {
        request.screens.append(screen->availableGeometry());
        if (screen == current)
            request.currentScreen = static_cast<int>(request.screens.size()) - 1;
    }
    request.frame = frameMargins(m_window, owner);

    // The Move and Resize events raised while these calls run do not schedule a remember.
    m_placing = true;
    m_window->setGeometry(WindowPlacementRules::place(request));
    // Maximising after setGeometry makes that geometry the one the window returns to.
    if (kept && kept->maximised)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    m_placing = false;
}

void WindowPlacement::remember()
{
    // Stopped so that a pending timeout does not store the place a second time.
    m_rememberLater.stop();
    // A window that is not created or is minimised stores nothing, and the last stored place
    // stays.
    if (!m_window->testAttribute(Qt::WA_WState_Created) || m_window->isMinimized())
        return;
    const bool maximised = m_window->isMaximized() || m_window->isFullScreen();
    // For a maximised or full-screen window the normal geometry is stored, with the flag.
    const QRect geometry = maximised ? m_window->normalGeometry() : m_window->geometry();
    WindowMemory::rememberPlace(m_name, {geometry, maximised});
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        // Spontaneous: the window comes back from the task bar where it already was.
        if (!event->spontaneous())
            place();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // Each move restarts the timer, so a drag is stored once, 400 ms after it stops.
        if (!m_placing && m_window->isVisible())
            m_rememberLater.start();
        break;
    case QEvent::Hide:
        if (!event->spontaneous())
            remember();
        break;
    default:
        break;
    }
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}
