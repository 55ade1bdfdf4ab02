#include "app/ClosePolicy.h"

ClosePolicy::Outcome ClosePolicy::decide(bool trayAvailable, bool sessionEnding, const Question &ask)
{
    // Nobody is there to answer when the session ends, and without a tray a hidden window
    // could not be brought back.
    if (sessionEnding || !trayAvailable)
        return Outcome::Quit;
    switch (m_desk.closeAction) {
    case DeskSettings::CloseAction::MinimizeToTray:
        return Outcome::HideToTray;
    case DeskSettings::CloseAction::Quit:
        return Outcome::Quit;
    case DeskSettings::CloseAction::Ask:
        break;
    }
    const Reply reply = ask ? ask() : Reply {};
    if (reply.answer == Answer::Cancel)
        return Outcome::StayOpen;
    const bool toTray = reply.answer == Answer::MinimizeToTray;
    if (reply.dontAskAgain) {
        m_desk.closeAction
            = toTray ? DeskSettings::CloseAction::MinimizeToTray : DeskSettings::CloseAction::Quit;
        m_desk.save();
    }
    return toTray ? Outcome::HideToTray : Outcome::Quit;
}
