#pragma once

#include "phonebook/ContactEditorSession.h"
#include "phonebook/PhoneBookTransfer.h"
#include "phonebook/PhoneRecord.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>

class Funcoes;
class PhoneBook;
class Prompter;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct FileDialogState;
struct LiveSettings;

// The phone-book editor: one contact at a time in 20 boxes, previous / next / new / delete,
// the search area, and the menus for backup, restore, import, export, the listing and the
// printouts. It is not modal; closing it saves the shown contact and rebuilds the index.
// Edits since the contact was shown or saved mark the title ("Agenda*"); "Salvar" stores
// them, "Descartar" puts the contact back as it was. The user's own close (the window's
// button, Esc) asks about unsaved edits first; a contact with other fields but no name is
// never written: the user is asked for a name instead of seeing the card vanish. What each
// action decides is ContactEditorSession's; the window shows the card and forwards to it.
class Cidcadastro final : public QMainWindow, private ContactEditorSession::Card
{
    Q_OBJECT

public:
    Cidcadastro(PhoneBook &book, LiveSettings &settings, Prompter &prompter, FileDialogState &dialogs,
        QWidget *parent = nullptr);

    // How long the status line says "Contato salvo" after typing was saved.
    static constexpr int SavedNoticeMs = 4000;

    // Entry points of the main window.
    // Menu "Agenda": level check, then the current contact is shown.
    void Cadastro_Click();
    // Click on a call: the contact with that number, or a new contact with the number in
    // the first phone box (focus on the name).
    void ListView1_ItemClick(const QString &number) { m_session.openNumber(number); }
    // "Adicionar à agenda" of a call: a new contact with the number in the first phone box
    // (focus on the name), whether or not the number is already in the phone book.
    void newContactWithNumber(const QString &number) { m_session.newContactWithNumber(number); }
    // Shows the editor on a record (listing, search results); edits on screen are committed
    // first (a card without a name asks for one, and stays when none is given).
    void openRecord(int record) { m_session.openRecord(record); }

    // The record procedures.
    void ShowCurrentRecord() { m_session.showCurrent(); }
    void AuxCadastro(const PhoneRecord &record) { m_session.show(record); }
    bool SaveCurrentRecord() { return m_session.save(); }
    void CommitCurrentRecord() { m_session.commit(); }
    // True while the editor is on screen with boxes that differ from the stored contact.
    bool showsUnsavedEdits() const { return m_session.showsUnsavedEdits(); }
    // True when the boxes differ from the contact as it was shown or last saved (the title's
    // "*").
    bool hasUnsavedEdits() const { return m_session.hasUnsavedEdits(); }
    // Another desk changed the shared phone book: the shown contact is shown again as stored
    // now, unless the user has typed in it (the save then finds the conflict and offers the
    // reload); a new contact being typed stays new. An open listing is read again.
    void followStore()
    {
        reloadListing();
        m_session.followStore();
    }
    // Every contact was replaced (a copy from the server into phone.dat): the card on screen is
    // shown from the new contacts, or, with typing in it, kept as a new contact, since its
    // record number now names another one. An open listing is read again.
    void storeReplaced()
    {
        reloadListing();
        m_session.storeReplaced();
    }
    // The close of the user: unsaved edits ask "Salvar" / "Descartar" / "Cancelar". False when
    // the editor must stay open (Cancelar, no name given, the save failed). A plain close() by
    // the program asks nothing and stores what can be stored, so a quit that must not wait for
    // an answer (the session ending) loses nothing a name allows to keep; a quit the user asked
    // for can call this first.
    bool confirmClose() { return m_session.confirmClose(); }
    // Esc: confirmClose(), then the window closes.
    void requestClose();

    // Buttons and menu items.
    void Anterior_Click() { m_session.previous(); }
    void Proximo_Click() { m_session.next(); }
    void Novo_Click() { m_session.startNew(); }
    void ApagaR_Click() { m_session.remove(); }
    void Salvar_Click() { m_session.saveShown(); }
    void Descartar_Click() { m_session.discard(); }
    void Pesquisar_Click();
    // The search while the user types in NomeSearch or FoneSearch (a moment after the last
    // key): only the boxes with text search, and nothing found shows no box.
    void filterResults();
    void Resultado_Click(int line) { m_session.openResult(line); }
    void mnu_List_Click();
    void Imprime1_Click();
    void prt_ficha_Click();

    PhoneBookTransfer &transfer() { return m_transfer; }

    // The text boxes, for tests and for the printouts' view of the shown contact.
    QLineEdit *box(PhoneRecord::Field field) const { return m_boxes[field]; }
    QPlainTextEdit *obs() const { return m_obs; }
    QLineEdit *NomeSearch() const { return m_nomeSearch; }
    QLineEdit *FoneSearch() const { return m_foneSearch; }
    QListWidget *Resultado() const { return m_resultado; }
    QPushButton *Salvar() const { return m_salvar; }
    QPushButton *Descartar() const { return m_descartar; }
    QLabel *DisplayReg1() const { return m_displayReg1; }
    QLabel *DisplayReg2() const { return m_displayReg2; }
    Funcoes *listing() const { return m_listing; }
    // The shown contact as the boxes hold it.
    PhoneRecord shownRecord() const override;
    // True while a save or delete runs: the status bar says so and the card takes no input.
    bool isStoring() const { return m_storing; }

signals:
    // "Imprimir Agenda" (after the shown contact is committed) and "Imprimir Ficha" (of the
    // contact as shownRecord() holds it) after the level check; the printouts are done by the
    // printing side.
    void printPhoneBookRequested();
    void printCardRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The card as the session sees it.
    void setFieldText(PhoneRecord::Field field, const QString &text) override;
    void showCounters(int current, int count) override;
    void showModified(bool edited) override;
    void focusName() override;
    void selectUnstorable(PhoneRecord::Field field) override;
    void storingStarted(const QString &what) override;
    void storingEnded() override;
    void showNotice(const QString &text) override;
    bool isCardOnScreen() const override { return isVisible(); }
    void presentCard(bool activate) override;
    void raiseCard() override { raise(); }

    void showResults(const QStringList &lines);
    // An open listing read again, the current record kept.
    void reloadListing();
    // The form: boxes, frames and menus (CidcadastroForm.cpp).
    void buildFields(QWidget *page);
    void buildMenus();

    PhoneBook &m_book;
    LiveSettings &m_settings;
    Prompter &m_prompter;
    PhoneBookTransfer m_transfer;
    ContactEditorSession m_session;

    std::array<QLineEdit *, PhoneRecord::FieldCount> m_boxes {}; // obs has no line edit
    QPlainTextEdit *m_obs = nullptr;
    QLabel *m_displayReg1 = nullptr;
    QLabel *m_displayReg2 = nullptr;
    QPushButton *m_anterior = nullptr;
    QPushButton *m_proximo = nullptr;
    QLineEdit *m_nomeSearch = nullptr;
    QLineEdit *m_foneSearch = nullptr;
    QPushButton *m_pesquisar = nullptr;
    QListWidget *m_resultado = nullptr;
    QPushButton *m_salvar = nullptr;
    QPushButton *m_descartar = nullptr;
    QTimer m_filterTimer;
    // A save or delete under way, and the box that had the focus before it.
    bool m_storing = false;
    QPointer<QWidget> m_focusBeforeStoring;
    bool m_closeConfirmed = false;
    QPointer<Funcoes> m_listing;
};
