#pragma once

#include "app/ClosePolicy.h"

#include <QObject>

#include <functional>

class MainTray;
class Prompter;
class QWidget;

// Whether the main window's close box ends the program. "Sair" from a menu and the end of the
// desktop session never ask; otherwise ClosePolicy decides, and the window goes to the tray,
// is minimised or stays open instead of quitting.
class CloseGuard final : public QObject
{
    Q_OBJECT
public:
    CloseGuard(DeskSettings &desk, Prompter &prompter, QWidget &window);

    // Tests answer the close question and say whether a tray exists (offscreen has none).
    void setQuestion(ClosePolicy::Question ask) { m_question = std::move(ask); }
    void setTrayAvailableCheck(std::function<bool()> check) { m_trayAvailable = std::move(check); }

    // "Sair": the window closes without a question.
    void quitFromMenu();
    // Whether "Sair" asked for the close now under way; asked once.
    bool takeQuitChosen() { return std::exchange(m_quitChosen, false); }
    // The session is ending (or the application was asked to quit): nothing may wait for an answer.
    bool sessionEnding() const { return m_sessionEnding; }
    // Asks or uses the remembered answer. False when the program goes on: the window was hidden
    // to tray, minimised, or stays as it is.
    bool allowsQuit(MainTray *tray);

private:
    void watchSessionEnd();
    bool trayAvailable() const;

    QWidget &m_window;
    Prompter &m_prompter;
    ClosePolicy m_policy;
    ClosePolicy::Question m_question;
    std::function<bool()> m_trayAvailable;
    bool m_quitChosen = false;
    bool m_sessionEnding = false;
};
