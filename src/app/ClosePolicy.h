#pragma once

#include "settings/DeskSettings.h"

#include <functional>

// What the main window's close box does. Closing would stop call monitoring, so it never
// happens without a word: where the desktop has a tray the user is asked (or the remembered
// answer is used); without a tray the window is minimised when the user chose to keep the
// program running, and otherwise the user confirms the quit. Only the end of the session quits
// without asking.
class ClosePolicy
{
public:
    enum class Answer { MinimizeToTray, Quit, Cancel };
    enum class Outcome { Quit, HideToTray, Minimize, StayOpen };
    struct Reply {
        Answer answer = Answer::Cancel;
        bool dontAskAgain = false;
    };
    // The question where a tray exists: tray, quit or cancel.
    using Question = std::function<Reply()>;
    // The question without a tray: true when the user confirms the quit.
    using QuitQuestion = std::function<bool()>;

    // The remembered answer is kept in desk (and saved) when the user ticks "Não perguntar
    // novamente"; a cancel is never remembered.
    explicit ClosePolicy(DeskSettings &desk)
        : m_desk(desk)
    {
    }

    // A missing question counts as cancelled: nothing quits unasked.
    Outcome decide(
        bool trayAvailable, bool sessionEnding, const Question &ask, const QuitQuestion &confirmQuit);

private:
    DeskSettings &m_desk;
};
