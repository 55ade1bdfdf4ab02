#pragma once

#include <QString>

#include <functional>

class PhoneBook;
class Prompter;

// The editor's "Arquivo da Agenda" items "Importar contatos (vCard, CSV)..." and "Exportar
// contatos (vCard, CSV)...": the file dialog with the vCard and CSV filters, the work, and the
// summary in a message box. Like the other transfers of that menu they check no user level.
class ContactTransfer
{
public:
    ContactTransfer(PhoneBook &book, Prompter &prompter);

    // The editor's ShowCurrentRecord, bringing the editor back after a dialog, and marking
    // the long step busy; all optional.
    std::function<void()> showCurrentRecord;
    std::function<void()> raiseWindow;
    std::function<void(bool)> busy;

    void importContacts();
    void exportContacts();

    // Where both file dialogs open: the user's documents folder (home when there is none).
    static QString startFolder();

    // The most refused contacts and remarks a message box lists.
    static constexpr int ListedInBox = 20;

private:
    PhoneBook &m_book;
    Prompter &m_prompter;
};
