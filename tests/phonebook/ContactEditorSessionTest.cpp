// The editor's rules on a card without a window: moves that save typing, the name asked for,
// the close question, a save or delete the store refused, and following another desk's change.
#include "phonebook/ContactEditorSession.h"
#include "PhoneBookTestUtil.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneBookFile.h"
#include "phonebook/PhoneMessages.h"
#include "settings/LiveSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/StoredNames.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using F = PhoneRecord::Field;
using Failure = PhoneBookStore::Failure;
namespace Msg = PhoneBookMessages;

// The boxes as plain text, and what the window would show around them.
class FakeCard final : public ContactEditorSession::Card
{
public:
    // The record the boxes hold: type() writes here and shownRecord() returns it, so this is what
    // the session reads as the card.
    PhoneRecord boxes;
    bool onScreen = true;
    bool modified = false;
    QString counters; // "current/count"
    QStringList notices;
    QStringList storing; // what each save or delete said while it ran
    // True from storingStarted until storingEnded; the tests expect it false after each save or
    // delete, refused ones included, to show that each one that began was ended.
    bool storingNow = false;
    // The field the session last asked to select as one it could not store; empty until it asks.
    std::optional<F> selected;

    PhoneRecord shownRecord() const override { return boxes; }
    void setFieldText(F field, const QString &text) override { boxes[field] = text; }
    void showCounters(int current, int count) override
    {
        counters = QStringLiteral("%1/%2").arg(current).arg(count);
    }
    void showModified(bool edited) override { modified = edited; }
    void focusName() override { }
    void selectUnstorable(F field) override { selected = field; }
    void storingStarted(const QString &what) override
    {
        storing.append(what);
        storingNow = true;
    }
    void storingEnded() override { storingNow = false; }
    void showNotice(const QString &text) override { notices.append(text); }
    bool isCardOnScreen() const override { return onScreen; }
    // Ignores its argument: any request to present the card leaves it on screen.
    void presentCard(bool) override { onScreen = true; }
    void raiseCard() override { }
};

// phone.dat that refuses the next save or delete as a store shared by several desks would.
class RefusingStore final : public PhoneBookFile
{
public:
    using PhoneBookFile::PhoneBookFile;
    // Set by a test to make only the next write or removeRecord fail with that failure; refused()
    // clears it, so later calls reach the file again.
    std::optional<Failure> refuseNext;

    bool write(int n, const PhoneRecord &record) override
    {
        return refused() ? false : PhoneBookFile::write(n, record);
    }
    bool removeRecord(int n, int count, int *kept) override
    {
        return refused() ? false : PhoneBookFile::removeRecord(n, count, kept);
    }
    QString errorString() const override
    {
        // Any failure reads as "recusado", the text the tests look for in the prompter, alone or
        // inside the save and delete messages.
        return m_failure != Failure::None ? QStringLiteral("recusado") : PhoneBookFile::errorString();
    }
    Failure lastFailure() const override { return m_failure; }

private:
    // Runs on every write and delete, so a call let through sets m_failure back to None and
    // lastFailure never reports an older refusal for it.
    bool refused()
    {
        m_failure = refuseNext.value_or(Failure::None);
        refuseNext.reset();
        return m_failure != Failure::None;
    }
    Failure m_failure = Failure::None;
};

class EditorSession : public ::testing::Test
{
protected:
    // Closes the store before phone.dat is rewritten and the book reopened, so each case of a loop
    // starts from the given records, then puts the current record on the card.
    void open(std::initializer_list<PhoneRecord> records)
    {
        store->close();
        dir.write("phone.dat", phoneDat(records));
        ASSERT_TRUE(book.open());
        session.showCurrent();
    }
    // Changes a box the way typing in the window would: the box first, then cardEdited so the
    // session sees the card as edited.
    void type(F field, const QString &text)
    {
        card.boxes[field] = text;
        session.cardEdited();
    }
    QString names() const { return storedNames(dir.path()); }
    // Another desk's save, as the book learns of it before its notice.
    void savedElsewhere(int record, const PhoneRecord &contact)
    {
        // Writes through the store, not the session, then recounts the book; the session hears of
        // it only at followStore or storeReplaced.
        ASSERT_TRUE(store->write(record, contact));
        book.recount();
    }

    TempAppDir dir;
    // Declared after dir, whose path it needs, and before book, which owns it through the
    // unique_ptr; the raw pointer lets tests reach the store directly while the fixture lives.
    RefusingStore *store = new RefusingStore(dir.file("phone.dat"));
    PhoneBook book {dir.path(), std::unique_ptr<PhoneBookStore>(store)};
    LiveSettings settings;
    ScriptedPrompter prompter;
    FakeCard card;
    // Declared last so the book, settings, prompter and card it refers to already exist when it is
    // built.
    ContactEditorSession session {book, settings, prompter, card};
};

TEST_F(EditorSession, MovesWrapAndSaveTypingSayingSoOnlyWhenThereWasSome)
{
    open({contact("ANA"), contact("BIA"), contact("CAIO")});
    EXPECT_EQ(card.counters, "1/3");
    // From record 1 of 3, previous wraps to record 3.
    session.previous();
    EXPECT_EQ(card.boxes[F::Nome], "CAIO") << "before the first comes the last";
    session.next();
    EXPECT_EQ(card.boxes[F::Nome], "ANA") << "after the last comes the first";
    EXPECT_TRUE(card.notices.isEmpty()) << "a move rewrites an untouched card without a word";
    // The moves above rewrite the untouched card; clearing leaves only what the edited card stores
    // below.
    card.storing.clear();

    type(F::Cidade, "Olinda");
    EXPECT_TRUE(card.modified);
    // Moving with typing saves record 1 first: one Saving while it runs and one Saved notice, then
    // record 2 is shown with the mark cleared.
    session.next();
    EXPECT_EQ(book.readRecord(1)[F::Cidade], "Olinda");
    EXPECT_EQ(card.storing, QStringList {Msg::Saving});
    EXPECT_FALSE(card.storingNow);
    EXPECT_EQ(card.notices, QStringList {Msg::Saved});
    EXPECT_EQ(card.boxes[F::Nome], "BIA");
    EXPECT_EQ(card.counters, "2/3");
    EXPECT_FALSE(card.modified);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(EditorSession, ANewCardWithTypingButNoNameAsksForOne)
{
    struct Case {
        const char *why;
        std::optional<QString> answer;
        QString stored; // the names in phone.dat afterwards
        bool movedOn;
    };
    // Cancel and an answer of only spaces keep the card and store nothing; a real answer is
    // trimmed and stored after ANA.
    const Case cases[] = {
        {"cancelled", std::nullopt, "ANA", false},
        {"spaces are no name", QStringLiteral("   "), "ANA", false},
        {"trimmed", QStringLiteral(" Zeca "), "ANA,Zeca", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        open({contact("ANA")});
        session.startNew();
        session.next();
        EXPECT_EQ(card.boxes[F::Nome], "ANA") << "a blank new card moves on without a question";
        EXPECT_TRUE(prompter.shown.isEmpty());

        session.startNew();
        // A phone typed without a name makes the next move ask for one, answered from the queued
        // input.
        type(F::LFone1, "81999998888");
        prompter.inputs.enqueue(c.answer);
        session.next();
        ASSERT_EQ(prompter.texts(), QStringList {Msg::AskName});
        EXPECT_EQ(names(), c.stored);
        // The phone box is empty only once the card has moved on to ANA, which tells a kept card
        // from a left one.
        EXPECT_EQ(card.boxes[F::LFone1].isEmpty(), c.movedOn);
        EXPECT_EQ(card.modified, !c.movedOn) << "a card kept keeps its mark";
        // open does not reset the prompter, so each case clears what it saw.
        prompter.shown.clear();
    }
}

TEST_F(EditorSession, ClosingWithEditsAsksSaveDiscardOrCancel)
{
    struct Case {
        const char *why;
        int answer;
        bool closes;
        QString stored, shown; // the city in phone.dat and on the card afterwards
    };
    // The answer is the index of the button pressed: 0 Salvar, 1 Descartar, 2 Cancelar. Descartar
    // shows the stored, blank city again; Cancelar keeps the typing and stores nothing.
    const Case cases[] = {
        {"Salvar", 0, true, "Olinda", "Olinda"},
        {"Descartar", 1, true, "", ""},
        {"Cancelar", 2, false, "", "Olinda"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        open({contact("ANA")});
        EXPECT_TRUE(session.confirmClose());
        EXPECT_TRUE(prompter.shown.isEmpty()) << "nothing typed, nothing asked";
        type(F::Cidade, "Olinda");
        prompter.choices.enqueue(c.answer);
        EXPECT_EQ(session.confirmClose(), c.closes);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].text, Msg::UnsavedQuestion);
        EXPECT_EQ(prompter.shown[0].buttons,
            (QStringList {Msg::SaveButton, Msg::DiscardButton, Msg::CancelButton}));
        EXPECT_EQ(book.readRecord(1)[F::Cidade], c.stored);
        EXPECT_EQ(card.boxes[F::Cidade], c.shown);
        prompter.shown.clear();
    }
}

TEST_F(EditorSession, ARefusedSaveOrDeleteOffersTheReloadOrSaysWhy)
{
    struct Case {
        const char *why;
        bool remove; // the delete, else "Salvar"
        Failure failure;
        int answer; // to a choice
        QString said;
        QString city; // on the card afterwards
    };
    // A change or delete elsewhere offers a choice, where 0 reloads the stored record and 1 keeps
    // the typing; an unreachable store and a storage fault only show a message, so no answer is
    // queued (-1). A storage fault's text wraps the store's error in the save or delete message.
    const Case cases[] = {
        {"changed elsewhere, kept", false, Failure::ChangedElsewhere, 1, "recusado", "Olinda"},
        {"changed elsewhere, reloaded", false, Failure::ChangedElsewhere, 0, "recusado", "Recife"},
        {"deleted elsewhere, reloaded", true, Failure::DeletedElsewhere, 0, "recusado", "Recife"},
        {"server down", false, Failure::Unreachable, -1, "recusado", "Olinda"},
        {"storage", false, Failure::Storage, -1, Msg::SaveFailed.arg("recusado"), "Olinda"},
        {"storage on delete", true, Failure::Storage, -1, Msg::DeleteFailed.arg("recusado"), "Olinda"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        open({contact("ANA"), contact("BIA")});
        type(F::Cidade, "Olinda");
        // phone.dat now holds Recife for record 1 while the card still holds the typed Olinda.
        savedElsewhere(1, makeRecord({{F::Nome, "ANA"}, {F::Cidade, "Recife"}}));
        // Set after savedElsewhere, whose own store write would otherwise use up the refusal.
        store->refuseNext = c.failure;
        // A delete first asks to confirm, so that answer is queued ahead of the one for the
        // refusal's choice.
        if (c.remove)
            prompter.choices.enqueue(0); // "Sim"
        if (c.answer >= 0)
            prompter.choices.enqueue(c.answer);
        // Cleared so that last() is the prompt this save or delete gave.
        prompter.shown.clear();
        c.remove ? session.remove() : session.saveShown();
        ASSERT_FALSE(prompter.shown.isEmpty());
        EXPECT_EQ(prompter.shown.last().text, c.said);
        EXPECT_EQ(prompter.shown.last().kind, c.answer >= 0 ? "choice" : "message");
        EXPECT_EQ(card.boxes[F::Cidade], c.city);
        EXPECT_EQ(session.hasUnsavedEdits(), c.city == "Olinda") << "typing kept is still unsaved";
        EXPECT_EQ(book.readRecord(1)[F::Cidade], "Recife") << "nothing overwritten";
        EXPECT_EQ(names(), "ANA,BIA");
        EXPECT_FALSE(card.storingNow);
    }
}

TEST_F(EditorSession, AnotherDesksChangeIsShownUnlessTyping)
{
    open({contact("ANA"), contact("BIA")});
    savedElsewhere(1, makeRecord({{F::Nome, "ANA"}, {F::Contato, "de B"}}));
    session.followStore();
    EXPECT_EQ(card.boxes[F::Contato], "de B") << "an untouched card follows";
    EXPECT_FALSE(card.modified);

    // Typing stays, and the card keeps its number though the book's current record moved.
    type(F::Contato, "de A");
    // Moves the book's current record behind the session; followStore must bring it back to the
    // card's record 1 without touching the typing.
    book.state.CurrentRecord = 2;
    savedElsewhere(1, makeRecord({{F::Nome, "ANA"}, {F::Contato, "de B outra vez"}}));
    session.followStore();
    EXPECT_EQ(card.boxes[F::Contato], "de A");
    EXPECT_EQ(book.state.CurrentRecord, 1);
    EXPECT_TRUE(card.modified);

    // A new card being typed stays new, after a contact added meanwhile.
    session.discard();
    session.startNew();
    type(F::Nome, "CAIO");
    // While a new card is typed, another desk adds record 3; with three records stored the new
    // card counts as 4 of 3, and saving appends it after DANI.
    savedElsewhere(3, contact("DANI"));
    session.followStore();
    EXPECT_EQ(card.counters, "4/3");
    EXPECT_EQ(card.boxes[F::Nome], "CAIO");
    session.saveShown();
    EXPECT_EQ(names(), "ANA,BIA,DANI,CAIO");
}

TEST_F(EditorSession, ReplacedContactsKeepTypingAsANewContact)
{
    open({contact("ANA"), contact("BIA")});
    // Nothing has been replaced yet, so the card stays record 1 of 2.
    session.storeReplaced();
    EXPECT_EQ(card.counters, "1/2");
    type(F::Cidade, "Olinda");
    // phone.dat is replaced as a whole with three other contacts; after storeReplaced the edited
    // card keeps all its boxes, ANA's name included, and is treated as a new contact numbered
    // after them.
    ASSERT_TRUE(store->replace(phoneDat({contact("XAVIER"), contact("YARA"), contact("ZECA")})));
    book.recount();
    session.storeReplaced();
    EXPECT_EQ(card.counters, "4/3") << "its record number now names another contact";
    session.saveShown();
    EXPECT_EQ(names(), "XAVIER,YARA,ZECA,ANA");
    EXPECT_EQ(book.readRecord(4)[F::Cidade], "Olinda");
}

} // namespace
