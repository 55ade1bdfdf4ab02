#pragma once

#include <QObject>
#include <QPointer>

class Cidcadastro;
class CurrentPrinter;
class ProgramState;
class QWidget;

// The main window's phone-book editor: made on its first use, its printouts on the shared
// printer, and what it does when the phone book changes under it or the program ends.
class PhoneBookEditorHost final : public QObject
{
    Q_OBJECT
public:
    PhoneBookEditorHost(ProgramState &state, CurrentPrinter &printer, QWidget &window);

    Cidcadastro &editor();
    // Menu "Agenda": the user level is checked, then the current contact is shown.
    void open();
    // A click on a call row: the contact with its number (no row, nothing).
    void openCallRow(int row, const QString &number);
    // Another desk changed the shared phone book, or every contact was replaced.
    void followStore();
    void storeReplaced();
    // The user quits: a contact being edited is saved, discarded or kept on screen as the user
    // says. False when the editor stays open.
    bool confirmQuit();
    // An editor still on screen closes, so the contact it shows is saved, not lost. One the
    // user already closed saved its contact then. A "Junior" user would only get the refusal
    // box, which nobody is there to answer when the session ends the program (bySignal).
    void closeAtShutdown(bool bySignal);

private:
    void printPhoneBook();
    void printCard();
    bool isOnScreen() const;

    ProgramState &m_state;
    CurrentPrinter &m_printer;
    QWidget &m_window;
    QPointer<Cidcadastro> m_editor;
};
