#pragma once

#include "phonebook/PhoneBookTransfer.h"
#include "phonebook/PhoneRecord.h"
#include "phonebook/PhoneSearch.h"

#include <QList>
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
// never written: the user is asked for a name instead of seeing the card vanish.
class Cidcadastro final : public QMainWindow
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
    void ListView1_ItemClick(const QString &number);
    // "Adicionar à agenda" of a call: a new contact with the number in the first phone box
    // (focus on the name), whether or not the number is already in the phone book.
    void newContactWithNumber(const QString &number);
    // Shows the editor on a record (listing, search results); edits on screen are committed
    // first (a card without a name asks for one, and stays when none is given).
    void openRecord(int record);

    // The record procedures.
    void ShowCurrentRecord();
    void AuxCadastro(const PhoneRecord &record);
    bool SaveCurrentRecord();
    void CommitCurrentRecord();
    // True while the editor is on screen with boxes that differ from the stored contact.
    bool showsUnsavedEdits() const;
    // True when the boxes differ from the contact as it was shown or last saved (the title's
    // "*").
    bool hasUnsavedEdits() const;
    // Another desk changed the shared phone book: the shown contact is shown again as stored
    // now, unless the user has typed in it (the save then finds the conflict and offers the
    // reload); a new contact being typed stays new. An open listing is read again.
    void followStore();
    // Every contact was replaced (a copy from the server into phone.dat): the card on screen is
    // shown from the new contacts, or, with typing in it, kept as a new contact, since its
    // record number now names another one. An open listing is read again.
    void storeReplaced();
    // The close of the user: unsaved edits ask "Salvar" / "Descartar" / "Cancelar". False when
    // the editor must stay open (Cancelar, no name given, the save failed). A plain close() by
    // the program asks nothing and stores what can be stored, so a quit that must not wait for
    // an answer (the session ending) loses nothing a name allows to keep; a quit the user asked
    // for can call this first.
    bool confirmClose();
    // Esc: confirmClose(), then the window closes.
    void requestClose();

    // Buttons and menu items.
    void Anterior_Click();
    void Proximo_Click();
    void Novo_Click();
    void ApagaR_Click();
    void Salvar_Click();
    void Descartar_Click();
    void Pesquisar_Click();
    // The search while the user types in NomeSearch or FoneSearch (a moment after the last
    // key): only the boxes with text search, and nothing found shows no box.
    void filterResults();
    void Resultado_Click(int line);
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
    PhoneRecord shownRecord() const;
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
    // Marks a save or delete as under way for as long as it lasts.
    class StoreWork;
    bool m_storing = false;
    bool refusedToJunior();
    // Before the editor shows another contact or prints the book: edits on screen are
    // committed as "Anterior" and "Próximo" commit them. False when the user kept the card
    // (no name given) or it could not be saved: the caller stays on it.
    bool commitShownEdits();
    // CommitCurrentRecord for the user's own moves: a card with edits but no name asks for
    // one (always when asked to save). False when nothing may move on.
    enum class NameQuestion { WhenEdited, Always };
    bool commitAsking(NameQuestion when = NameQuestion::WhenEdited);
    void showResults(const PhoneSearch::Result &result);
    // The shown boxes as they would be stored, the base of the unsaved-edits mark.
    PhoneRecord shownAsStored() const;
    // Before a save by the user: characters no store keeps are named, and the save goes on
    // only when the user agrees; otherwise the cursor is put on the first one.
    bool acceptsUnstorableText();
    bool holdsUnstorableText() const;
    // After a save: the boxes show the contact read back from the store.
    void showStored();
    void markShownAsSaved();
    void updateModified();
    // Phone boxes and the phone search box take digits only.
    bool isDigitsOnlyBox(const QObject *watched) const;
    static bool swallowsKey(const QKeyEvent &key);
    void limitObs();
    void buildFields(QWidget *page);
    void buildMenus();
    void setFieldText(PhoneRecord::Field field, const QString &text);
    // A save or delete the store refused: a contact changed or deleted at another desk offers
    // "Recarregar" (the boxes keep the typing otherwise), the server down says nothing was
    // saved, anything else is format with the reason.
    void reportStoreFailure(const QString &format);
    // The shown contact as the store holds it now (after another desk's change).
    void reloadShown();

    PhoneBook &m_book;
    LiveSettings &m_settings;
    Prompter &m_prompter;
    PhoneBookTransfer m_transfer;

    std::array<QLineEdit *, PhoneRecord::FieldCount> m_boxes {}; // obs has no line edit
    QPlainTextEdit *m_obs = nullptr;
    // Where the last edit of the notes put its text: an edit past the field's width is cut
    // there, not at the end of the notes.
    int m_obsEditEnd = 0;
    int m_obsEditAdded = 0;
    QLabel *m_displayReg1 = nullptr;
    QLabel *m_displayReg2 = nullptr;
    QPushButton *m_anterior = nullptr;
    QPushButton *m_proximo = nullptr;
    QLineEdit *m_nomeSearch = nullptr;
    QLineEdit *m_foneSearch = nullptr;
    QPushButton *m_pesquisar = nullptr;
    QListWidget *m_resultado = nullptr;
    QList<int> m_resultRecords;
    QPushButton *m_salvar = nullptr;
    QPushButton *m_descartar = nullptr;
    QTimer m_filterTimer;
    // The contact as shown or last saved; "Descartar" brings it back.
    PhoneRecord m_shown;
    bool m_filling = false;
    // The card shown is a contact not yet stored (past the last record): it stays new when
    // another desk adds contacts, and is stored after them.
    bool m_newContact = false;
    // The record number of the card shown (the book's current record may move under it).
    int m_shownRecord = 1;
    bool m_closeConfirmed = false;
    QPointer<Funcoes> m_listing;
};
