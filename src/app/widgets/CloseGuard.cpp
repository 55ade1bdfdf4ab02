#include "app/widgets/CloseGuard.h"

#include "app/AppMessages.h"
#include "app/widgets/CloseQuestionBox.h"
#include "app/widgets/MainTray.h"
#include "common/Prompter.h"

#include <QApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {

// Calls back when the application is asked to quit from outside the window (the session's end,
// the platform): the close events that follow must not wait for an answer.
class QuitRequestWatcher final : public QObject
{
public:
    QuitRequestWatcher(std::function<void()> onQuit, QObject *parent)
        : QObject(parent)
        , m_onQuit(std::move(onQuit))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == qApp)
            m_onQuit();
        return false;
    }

private:
    std::function<void()> m_onQuit;
};

} // namespace

CloseGuard::CloseGuard(DeskSettings &desk, Prompter &prompter, QWidget &window)
    : QObject(&window)
    , m_window(window)
    , m_prompter(prompter)
    , m_policy(desk)
{
    watchSessionEnd();
}

void CloseGuard::watchSessionEnd()
{
#if QT_CONFIG(sessionmanager)
    // Logging out closes the windows: the program quits without a question nobody answers.
    // A logout the user cancels leaves the question back after a while.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        m_sessionEnding = true;
        QTimer::singleShot(30000, this, [this] { m_sessionEnding = false; });
    });
#endif
    qApp->installEventFilter(new QuitRequestWatcher([this] { m_sessionEnding = true; }, this));
}

void CloseGuard::quitFromMenu()
{
    m_quitChosen = true;
    if (!m_window.close())
        m_quitChosen = false;
}

bool CloseGuard::trayAvailable() const
{
    return m_trayAvailable ? m_trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

bool CloseGuard::allowsQuit(MainTray *tray)
{
    const ClosePolicy::Outcome outcome = m_policy.decide(
        trayAvailable(), m_sessionEnding,
        m_question ? m_question : [this] { return askCloseQuestion(&m_window); },
        [this] {
            return m_prompter.choose(AppMessages::QuitQuestion,
                       {AppMessages::QuitConfirm, AppMessages::CloseCancel}, 1, 1,
                       Prompter::Icon::Exclamation)
                == 0;
        });
    switch (outcome) {
    case ClosePolicy::Outcome::Quit:
        return true;
    case ClosePolicy::Outcome::StayOpen:
        return false;
    case ClosePolicy::Outcome::Minimize:
        m_window.showMinimized();
        return false;
    case ClosePolicy::Outcome::HideToTray:
        m_window.hide();
        if (tray)
            tray->tellStillRunning();
        return false;
    }
    return false;
}
