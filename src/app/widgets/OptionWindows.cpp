/*
 * Opens Preferences and the office-network window, at most one of each. open raises a window that
 * is already there. Otherwise it shows a new one at once or, when the settings need a password,
 * only after Senha is accepted. Both windows delete themselves on close, and their QPointers then
 * turn null, so the next open builds a fresh window.
 */
#include "app/widgets/OptionWindows.h"

#include "app/ProgramState.h"
#include "app/widgets/Preferencias.h"
#include "common/widgets/WindowPlacement.h"
#include "office/OfficeSettings.h"
#include "office/widgets/AgendaServidor.h"
#include "office/widgets/RedeEscritorio.h"
#include "settings/PasswordRules.h"
#include "settings/widgets/Senha.h"

OptionWindows::OptionWindows(ProgramState &state, QWidget &window)
    : QObject(&window)
    , m_state(state)
    , m_window(window)
{
}

Preferencias *OptionWindows::preferences() const
{
    return m_preferences;
}

RedeEscritorio *OptionWindows::officeNetwork() const
{
    return m_officeNetwork;
}

void OptionWindows::openPreferences()
{
    open(m_preferences, &OptionWindows::showPreferences);
}

void OptionWindows::openOfficeNetwork()
{
    open(m_officeNetwork, &OptionWindows::showOfficeNetwork);
}

void OptionWindows::open(QWidget *shown, void (OptionWindows::*show)())
{
    if (shown) {
        shown->raise();
        shown->activateWindow();
        return;
    }
    if (!PasswordRules::isRequired(m_state.settings)) {
        (this->*show)();
        return;
    }
    auto *senha = new Senha(m_state.settings, m_state.prompter);
    WindowPlacement::attach(senha, &m_window, QStringLiteral("Senha"));
    // If the password is not accepted, this never fires and nothing opens.
    connect(senha, &Senha::accepted, this, show);
    senha->show();
    senha->raise();
    senha->activateWindow();
    senha->VerSenha();
}

void OptionWindows::bringUp(QWidget *shown)
{
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void OptionWindows::showPreferences()
{
    // A second accepted password window, opened before the first was answered, finds the window
    // here and does nothing.
    if (m_preferences)
        return;
    m_preferences = new Preferencias(m_state.desk, m_state.alerts, m_state.prompter, &m_window);
    m_preferences->setAttribute(Qt::WA_DeleteOnClose);
    m_preferences->setWindowModality(Qt::ApplicationModal);
    WindowPlacement::attach(m_preferences, &m_window, QStringLiteral("Preferencias"));
    // Only an accepted dialog saves desk and alert preferences; a rejected one drops its edits.
    connect(m_preferences, &QDialog::accepted, this,
        [this] { m_state.savePreferences(m_preferences->desk(), m_preferences->alerts()); });
    bringUp(m_preferences);
}

void OptionWindows::showOfficeNetwork()
{
    if (m_officeNetwork)
        return;
    // The window stores what it saves itself; the program applies it at its next start.
    m_officeNetwork = new RedeEscritorio(OfficeSettings::load(), m_state.prompter, &m_window);
    m_officeNetwork->setAttribute(Qt::WA_DeleteOnClose);
    PhoneBook &book = m_state.phoneBook;
    // A copy from the server into the phone.dat in use goes through the program's own store,
    // and the program then shows the copied contacts.
    if (!book.store().filePath().isEmpty())
        m_officeNetwork->agenda()->setPhoneDat(&book.store(), [this, &book] {
            // After the replacement: recount, back to record 1, GeraRef, and only then tell
            // listeners.
            book.recount();
            book.state.CurrentRecord = 1;
            book.GeraRef();
            Q_EMIT phoneBookReplaced();
        });
    m_officeNetwork->setWindowModality(Qt::ApplicationModal);
    WindowPlacement::attach(m_officeNetwork, &m_window, QStringLiteral("RedeEscritorio"));
    bringUp(m_officeNetwork);
}
