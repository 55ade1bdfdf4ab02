#pragma once

#include <QString>

#include <functional>

class PhoneBook;
class Prompter;
struct FileDialogState;

// The editor's "Arquivo da Agenda" items that move the whole phone book in or out: backup,
// restore, export and import, with their questions, dialogs and messages. None of them
// checks the user level.
class PhoneBookTransfer
{
public:
    PhoneBookTransfer(PhoneBook &book, Prompter &prompter, FileDialogState &dialogs);

    // The editor's ShowCurrentRecord, and bringing the editor back to the front after a
    // dialog; both optional.
    std::function<void()> showCurrentRecord;
    std::function<void()> raiseWindow;
    // Called with true before and false after the long step (reading or writing the whole
    // phone book), so the window can show it is busy; optional.
    std::function<void(bool)> busy;

    void saveBackup(); // "Salvar backup"
    void restoreBackup(); // "Ler backup"
    void exportText(); // "Exportar"
    void importText(); // "Importar "

private:
    void show();
    void raise();
    // Before a whole replacement on the server: asks question(the contacts there now, every
    // desk's) when there are any; false when the user said no or they cannot be counted.
    // *mark: the contents the count was made at.
    bool askSharedReplace(const std::function<QString(int)> &question, QByteArray *mark);

    PhoneBook &m_book;
    Prompter &m_prompter;
    FileDialogState &m_dialogs;
};
