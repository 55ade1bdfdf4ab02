#pragma once

#include "phonebook/PhoneRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class PhoneBook;
class Prompter;
struct LiveSettings;

// The phone-book editor's rules, without its window: which contact the card shows, whether the
// card holds unsaved edits, when a save asks for a name or about characters no store keeps, what
// the moves, "Novo", "Apagar", "Salvar", "Descartar" and closing do, and how the card follows
// another desk's change or a save the store refused. The window shows the card (Card) and
// forwards its clicks here.
class ContactEditorSession
{
public:
    // The window's side: the boxes of the card and what it shows around them.
    class Card
    {
    public:
        virtual ~Card() = default;
        // The contact as the boxes hold it (notes with CR LF).
        virtual PhoneRecord shownRecord() const = 0;
        // Puts a stored text into a box; not counted as typing.
        virtual void setFieldText(PhoneRecord::Field field, const QString &text) = 0;
        // "Registro Atual" and "Total de registros".
        virtual void showCounters(int current, int count) = 0;
        // The unsaved-edits mark: the title's "*", "Salvar" and "Descartar".
        virtual void showModified(bool edited) = 0;
        virtual void focusName() = 0;
        // The cursor on the first character of the field that no store keeps.
        virtual void selectUnstorable(PhoneRecord::Field field) = 0;
        // A save or delete runs from started to ended; what says which.
        virtual void storingStarted(const QString &what) = 0;
        virtual void storingEnded() = 0;
        // A few seconds in the status line ("Contato salvo").
        virtual void showNotice(const QString &text) = 0;
        virtual bool isCardOnScreen() const = 0;
        // The window shown and raised (and activated when asked), or only raised.
        virtual void presentCard(bool activate) = 0;
        virtual void raiseCard() = 0;
    };

    ContactEditorSession(PhoneBook &book, LiveSettings &settings, Prompter &prompter, Card &card);

    // The contact CurrentRecord names, on the card as it is stored.
    void showCurrent();
    // The record on the card, as opened (not an edit); a call's number goes into the first
    // phone when PrefillPhone1 asks for it.
    void show(const PhoneRecord &record);
    // Stores the card as it is on CurrentRecord (a new card after every contact there is now);
    // a refusal is reported. "Contato salvo" when typing was stored.
    bool save();
    // The commit of a move or close by the program: a junior is refused, a card without a name
    // is not written, anything else is saved and shown as stored.
    void commit();
    // The card differs from the contact as shown or last saved, or holds what no store keeps.
    bool hasUnsavedEdits() const;
    // The card is on screen and differs from the stored contact.
    bool showsUnsavedEdits() const;
    // Called at each change of a box: the unsaved mark follows.
    void cardEdited();

    // True (after the refusal was shown) when the user level may not do the editor's tasks.
    bool refusedToJunior();
    void previous(); // "Anterior"
    void next(); // "Próximo"
    void startNew(); // "Novo registro"
    void remove(); // "Apagar registro"
    void saveShown(); // "Salvar"
    void discard(); // "Descartar"
    // The user's close: unsaved edits ask "Salvar" / "Descartar" / "Cancelar". False when the
    // editor must stay open.
    bool confirmClose();
    // The window closed: the search's copy is freed, the index follows phone.dat.
    void closed();

    // Menu "Agenda": the level check, then the current contact. False when refused.
    bool open();
    // A record of the listing or of a search: shown once the edits on screen are committed.
    void openRecord(int record);
    // Click on a call: the contact with that number, or a new one with the number.
    void openNumber(const QString &number);
    // "Adicionar à agenda": a new contact with the number in the first phone box.
    void newContactWithNumber(const QString &number);
    // Before another contact is shown or the book printed: edits on screen committed. False
    // when the card stays (no name given, the save failed).
    bool commitShownEdits();
    // Before the listing opens: where to come back to, and the store's handle closed.
    void leaveForListing();

    // "Pesquisar": the lines for Resultado. The level check is the caller's.
    QStringList search(const QString &nome, const QString &fone);
    // The search while the user types: a box without text finds nothing; none for a junior.
    std::optional<QStringList> searchWhileTyping(const QString &nome, const QString &fone);
    // A line of the last search's results clicked.
    void openResult(int line);
    void clearResults() { m_resultRecords.clear(); }

    // Another desk changed the shared phone book: the shown contact is shown as stored now,
    // unless the user has typed in it (the save then finds the conflict); a new card stays new.
    void followStore();
    // Every contact was replaced: the card with typing in it becomes a new contact, since its
    // record number now names another one.
    void storeReplaced();

private:
    enum class NameQuestion { WhenEdited, Always };
    bool commitAsking(NameQuestion when = NameQuestion::WhenEdited);
    bool acceptsUnstorableText();
    bool holdsUnstorableText() const;
    PhoneRecord shownAsStored() const;
    void fill(const PhoneRecord &record);
    void showStored();
    void markShownAsSaved();
    void showCounters();
    void move(bool forward);
    void reportStoreFailure(const QString &format);
    void reloadShown();

    PhoneBook &m_book;
    LiveSettings &m_settings;
    Prompter &m_prompter;
    Card &m_card;
    // The contact as shown or last saved; "Descartar" brings it back.
    PhoneRecord m_shown;
    // The card is being filled from a record: its changes are no typing.
    bool m_filling = false;
    // The card shown is a contact not yet stored (past the last record): it stays new when
    // another desk adds contacts, and is stored after them.
    bool m_newContact = false;
    // The record number of the card shown (the book's current record may move under it).
    int m_shownRecord = 1;
    QList<int> m_resultRecords;
};
