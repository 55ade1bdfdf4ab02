#include "app/ClosePolicy.h"

ClosePolicy::Outcome ClosePolicy::decide(
    bool trayAvailable, bool sessionEnding, const Question &ask, const QuitQuestion &confirmQuit)
{
    // Nobody is there to answer when the session ends.
    if (sessionEnding)
        return Outcome::Quit;
    if (!trayAvailable) {
        // A hidden window could not be brought back without a tray; a minimised one stays in
        // the task bar. A remembered "Sair" was chosen where a tray would have kept the
        // program running, so it is confirmed here too.
        if (m_desk.closeAction == DeskSettings::CloseAction::MinimizeToTray)
            return Outcome::Minimize;
        return confirmQuit && confirmQuit() ? Outcome::Quit : Outcome::StayOpen;
    }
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
