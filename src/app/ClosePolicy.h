#pragma once

#include "settings/DeskSettings.h"

#include <functional>

// What the main window's close box does. Where the desktop has a tray, closing would stop
// call monitoring without a word, so the user is asked (or the remembered answer is used);
// without a tray, or when the session is ending, the program quits as it always did.
class ClosePolicy
{
public:
    enum class Answer { MinimizeToTray, Quit, Cancel };
    enum class Outcome { Quit, HideToTray, StayOpen };
    struct Reply {
        Answer answer = Answer::Cancel;
        bool dontAskAgain = false;
    };
    using Question = std::function<Reply()>;

    // The remembered answer is kept in desk (and saved) when the user ticks "Não perguntar
    // novamente"; a cancel is never remembered.
    explicit ClosePolicy(DeskSettings &desk)
        : m_desk(desk)
    {
    }

    Outcome decide(bool trayAvailable, bool sessionEnding, const Question &ask);

private:
    DeskSettings &m_desk;
};
