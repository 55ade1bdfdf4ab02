/*
 * Creates the Cidcadastro editor lazily on first use and sends its print requests to
 * PhoneBookPrintout on the shared printer. Store-change notices and the quit and shutdown calls
 * reach the editor only if it already exists, so none of them builds it.
 */
#include "app/widgets/PhoneBookEditorHost.h"

#include "app/ProgramState.h"
#include "common/widgets/WindowPlacement.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "printing/PhoneBookPrintout.h"
#include "printing/widgets/CurrentPrinter.h"
#include "settings/UserLevel.h"

PhoneBookEditorHost::PhoneBookEditorHost(ProgramState &state, CurrentPrinter &printer, QWidget &window)
    : QObject(&window)
    , m_state(state)
    , m_printer(printer)
    , m_window(window)
{
}

Cidcadastro &PhoneBookEditorHost::editor()
{
    if (!m_editor) {
        m_editor = new Cidcadastro(m_state.phoneBook, m_state.settings, m_state.prompter, m_state.dialogs);
        // Closing the editor does not count toward quitting the program when it is the last
        // window.
        m_editor->setAttribute(Qt::WA_QuitOnClose, false);
        WindowPlacement::attach(m_editor, &m_window, QStringLiteral("Agenda"));
        connect(m_editor, &Cidcadastro::printPhoneBookRequested, this, &PhoneBookEditorHost::printPhoneBook);
        connect(m_editor, &Cidcadastro::printCardRequested, this, &PhoneBookEditorHost::printCard);
    }
    return *m_editor;
}

void PhoneBookEditorHost::open()
{
    editor().Cadastro_Click();
}

void PhoneBookEditorHost::openCallRow(int row, const QString &number)
{
    // A negative row means no call row was clicked, so the editor is neither made nor shown.
    if (row >= 0)
        editor().ListView1_ItemClick(number);
}

void PhoneBookEditorHost::followStore()
{
    if (m_editor)
        m_editor->followStore();
}

void PhoneBookEditorHost::storeReplaced()
{
    if (m_editor)
        m_editor->storeReplaced();
}

bool PhoneBookEditorHost::isOnScreen() const
{
    return m_editor && m_editor->isVisible();
}

bool PhoneBookEditorHost::confirmQuit()
{
    // Nothing on screen means nothing is being edited, so quitting goes ahead without asking.
    return !isOnScreen() || m_editor->confirmClose();
}

void PhoneBookEditorHost::closeAtShutdown(bool bySignal)
{
    // With bySignal and a Junior user the editor stays open; in every other case a visible editor
    // closes.
    if (isOnScreen() && !(bySignal && UserLevel::isJunior(m_state.settings)))
        m_editor->close();
}

void PhoneBookEditorHost::printPhoneBook()
{
    PhoneBookPrintout printout(m_state.phoneBook.store(), m_printer);
    printout.setFormatNumbers(m_state.desk.formatNumbers);
    // A positive result is a record number that the editor then opens.
    if (const int last = printout.printPhoneBook(m_state.settings, m_state.callLog, m_state.prompter);
        last > 0)
        editor().openRecord(last);
}

void PhoneBookEditorHost::printCard()
{
    PhoneBookPrintout printout(m_state.phoneBook.store(), m_printer);
    printout.setFormatNumbers(m_state.desk.formatNumbers);
    // Passes both the phone book's current record and the record the editor shows.
    printout.printRecordSheet(m_state.settings, m_state.callLog, m_state.prompter,
        m_state.phoneBook.state.CurrentRecord, editor().shownRecord());
}
