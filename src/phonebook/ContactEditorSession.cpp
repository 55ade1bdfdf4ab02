// The phone-book editor's decisions over the card it shows: moves, saves, deletes, the close
// question, the search results and following the store; the window only shows and forwards.
#include "phonebook/ContactEditorSession.h"

#include "common/FixedField.h"
#include "common/Prompter.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/StorableText.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"

namespace Msg = PhoneBookMessages;
using F = PhoneRecord::Field;

ContactEditorSession::ContactEditorSession(
    PhoneBook &book, LiveSettings &settings, Prompter &prompter, Card &card)
    : m_book(book)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_card(card)
{
}

void ContactEditorSession::showCounters()
{
    m_card.showCounters(m_book.state.CurrentRecord, m_book.state.RecordCount);
}

void ContactEditorSession::showCurrent()
{
    m_shownRecord = m_book.state.CurrentRecord;
    m_newContact = m_book.state.CurrentRecord > m_book.state.RecordCount;
    show(m_book.readRecord(m_book.state.CurrentRecord));
    showCounters();
}

void ContactEditorSession::fill(const PhoneRecord &record)
{
    m_filling = true;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        m_card.setFieldText(F(f), record.fields[f]);
    m_filling = false;
}

void ContactEditorSession::show(const PhoneRecord &record)
{
    PhoneRecord opened = record;
    const bool prefill = m_book.state.PrefillPhone1 == 1;
    if (prefill)
        opened[F::LFone1] = m_book.state.LookupNumber;
    fill(opened);
    if (prefill)
        m_card.focusName();
    // A number put in by a call click is part of the card as opened, not an edit.
    markShownAsSaved();
}

bool ContactEditorSession::save()
{
    PhoneBookState &s = m_book.state;
    // Contacts added at other desks meanwhile come first: a new card never lands on one.
    if (m_newContact)
        s.CurrentRecord = s.RecordCount + 1;
    // Moves save the card without a word: what was typed being kept is said afterwards.
    const bool edited = hasUnsavedEdits();
    m_card.storingStarted(Msg::Saving);
    const bool saved = m_book.saveRecord(s.CurrentRecord, m_card.shownRecord());
    m_card.storingEnded();
    if (saved) {
        m_shownRecord = s.CurrentRecord;
        m_newContact = false;
        if (edited)
            m_card.showNotice(Msg::Saved);
        return true;
    }
    reportStoreFailure(Msg::SaveFailed);
    return false;
}

void ContactEditorSession::reportStoreFailure(const QString &format)
{
    using Failure = PhoneBookStore::Failure;
    switch (m_book.lastFailure()) {
    case Failure::ChangedElsewhere:
    case Failure::DeletedElsewhere:
        // "Cancelar" is what Enter and Esc give: the typing is never thrown away unasked.
        if (m_prompter.choose(m_book.errorString(), {Msg::ReloadButton, Msg::CancelButton}, 1, 1,
                Prompter::Icon::Exclamation)
            == 0)
            reloadShown();
        break;
    case Failure::Unreachable:
        m_prompter.warn(m_book.errorString()); // already says nothing was saved
        break;
    default:
        m_prompter.warn(format.arg(m_book.errorString()));
        break;
    }
}

void ContactEditorSession::reloadShown()
{
    PhoneBookState &s = m_book.state;
    m_book.recount();
    if (s.CurrentRecord > s.RecordCount)
        s.CurrentRecord = s.RecordCount;
    showCurrent();
}

void ContactEditorSession::followStore()
{
    PhoneBookState &s = m_book.state;
    const bool typed = hasUnsavedEdits();
    // The book moved the current record into its new count; the card on screen keeps its own
    // number, so a save of the typing finds out whether it still names the contact shown.
    if (m_newContact)
        s.CurrentRecord = s.RecordCount + 1;
    else if (typed)
        s.CurrentRecord = m_shownRecord;
    if (typed || m_newContact || !m_book.storeAvailable()) {
        showCounters();
        return;
    }
    showCurrent();
}

void ContactEditorSession::storeReplaced()
{
    if (hasUnsavedEdits())
        m_newContact = true;
    followStore();
}

void ContactEditorSession::commit()
{
    if (refusedToJunior())
        return;
    if (trimSpaces(m_card.shownRecord()[F::Nome]).isEmpty())
        return;
    if (save())
        showStored();
    m_book.recount();
}

bool ContactEditorSession::commitAsking(NameQuestion when)
{
    if (UserLevel::isJunior(m_settings)) {
        commit(); // the refusal, as always
        return true;
    }
    if (trimSpaces(m_card.shownRecord()[F::Nome]).isEmpty()) {
        const bool blank = shownAsStored() == PhoneRecord::fromBytes(PhoneRecord().toBytes());
        if (blank || (when == NameQuestion::WhenEdited && !hasUnsavedEdits()))
            return true; // nothing typed: nothing is lost, nothing is written
        const std::optional<QString> name = m_prompter.input(Msg::AskName);
        if (!name || trimSpaces(*name).isEmpty()) {
            m_card.focusName();
            return false;
        }
        m_card.setFieldText(F::Nome, trimSpaces(*name));
        cardEdited();
    }
    if (!acceptsUnstorableText())
        return false;
    const bool saved = save();
    m_book.recount();
    if (saved)
        showStored();
    return saved;
}

bool ContactEditorSession::acceptsUnstorableText()
{
    const QList<StorableText::Unstorable> found = StorableText::check(m_card.shownRecord());
    if (found.isEmpty())
        return true;
    QStringList lines;
    for (const StorableText::Unstorable &u : found)
        lines.append(Msg::UnstorableLine.arg(Msg::fieldCaption(u.field), u.characters.join(u' ')));
    // "Corrigir" is what Enter and Esc give: nothing typed turns into "?" unasked.
    if (m_prompter.choose(Msg::UnstorableQuestion.arg(lines.join(u'\n')),
            {Msg::SaveAnywayButton, Msg::CorrectButton}, 1, 1, Prompter::Icon::Exclamation)
        == 0)
        return true;
    m_card.selectUnstorable(found.first().field);
    return false;
}

void ContactEditorSession::showStored()
{
    // Read back, so the card shows what every desk will see, not what was typed. A server out
    // of reach right after the save has nothing to read: the record as it was sent stands.
    const PhoneRecord stored = m_book.storeAvailable() ? m_book.readRecord(m_shownRecord) : shownAsStored();
    const PhoneRecord typed = m_card.shownRecord();
    m_filling = true;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        if (typed.fields[f] != stored.fields[f])
            m_card.setFieldText(F(f), stored.fields[f]);
    m_filling = false;
    markShownAsSaved();
}

bool ContactEditorSession::holdsUnstorableText() const
{
    return !StorableText::check(m_card.shownRecord()).isEmpty();
}

PhoneRecord ContactEditorSession::shownAsStored() const
{
    // Through the record's bytes, so the boxes compare as they would be stored.
    return PhoneRecord::fromBytes(m_card.shownRecord().toBytes());
}

void ContactEditorSession::markShownAsSaved()
{
    m_shown = shownAsStored();
    cardEdited();
}

bool ContactEditorSession::hasUnsavedEdits() const
{
    // Characters no store keeps were typed: the card always shows a contact as stored.
    return shownAsStored() != m_shown || holdsUnstorableText();
}

void ContactEditorSession::cardEdited()
{
    if (!m_filling)
        m_card.showModified(hasUnsavedEdits());
}

bool ContactEditorSession::showsUnsavedEdits() const
{
    if (!m_card.isCardOnScreen())
        return false;
    // A shared store takes a read as the version a save may replace: reading here would let
    // the save overwrite another desk's change. Its notices keep the shown contact current.
    if (m_book.store().filePath().isEmpty())
        return hasUnsavedEdits();
    return holdsUnstorableText() || shownAsStored() != m_book.readRecord(m_book.state.CurrentRecord);
}

bool ContactEditorSession::commitShownEdits()
{
    return !showsUnsavedEdits() || commitAsking();
}

bool ContactEditorSession::refusedToJunior()
{
    if (!UserLevel::isJunior(m_settings))
        return false;
    m_prompter.warn(UserLevel::NoPermission);
    return true;
}

void ContactEditorSession::previous()
{
    move(false);
}

void ContactEditorSession::next()
{
    move(true);
}

void ContactEditorSession::move(bool forward)
{
    if (refusedToJunior() || !commitAsking())
        return;
    // Past either end to the other one.
    PhoneBookState &s = m_book.state;
    if (forward)
        s.CurrentRecord = s.CurrentRecord < s.RecordCount ? s.CurrentRecord + 1 : 1;
    else
        s.CurrentRecord = s.CurrentRecord != 1 ? s.CurrentRecord - 1 : s.RecordCount;
    showCurrent();
    m_card.focusName();
}

void ContactEditorSession::startNew()
{
    if (refusedToJunior())
        return;
    // Edits on the card shown are saved as a move to another contact saves them, not dropped.
    if (hasUnsavedEdits() && !commitAsking())
        return;
    PhoneBookState &s = m_book.state;
    s.CurrentRecord = s.RecordCount + 1;
    m_shownRecord = s.CurrentRecord;
    m_newContact = true;
    showCounters();
    fill(PhoneRecord());
    markShownAsSaved();
    m_card.focusName();
}

void ContactEditorSession::remove()
{
    if (refusedToJunior())
        return;
    const int record = m_book.state.CurrentRecord;
    const QString name = m_book.readRecord(record)[F::Nome];
    const QString question = Msg::DeleteQuestionNamed.arg(name.isEmpty() ? Msg::NoName : name).arg(record);
    // "Não" is the default: Enter alone never deletes a contact.
    if (m_prompter.choose(question, {Msg::Yes, Msg::No}, 1, 1) != 0) {
        m_card.focusName();
        return;
    }
    m_card.storingStarted(Msg::Deleting);
    const bool deleted = m_book.deleteRecord(m_book.state.CurrentRecord);
    m_card.storingEnded();
    if (!deleted) {
        reportStoreFailure(Msg::DeleteFailed);
        m_card.focusName();
        return; // the card stays as it is unless the reload was chosen
    }
    showCurrent();
    m_card.focusName();
}

void ContactEditorSession::saveShown()
{
    if (refusedToJunior() || !commitAsking(NameQuestion::Always))
        return;
    // The counters show a new contact counted.
    showCounters();
}

void ContactEditorSession::discard()
{
    fill(m_shown);
    cardEdited();
    m_card.focusName();
}

bool ContactEditorSession::confirmClose()
{
    if (UserLevel::isJunior(m_settings) || !hasUnsavedEdits()) {
        commit(); // as the window always closed: the refusal, or the contact saved
        return true;
    }
    const int answer = m_prompter.choose(Msg::UnsavedQuestion,
        {Msg::SaveButton, Msg::DiscardButton, Msg::CancelButton}, 0, 2, Prompter::Icon::Exclamation);
    switch (answer) {
    case 0:
        return commitAsking(NameQuestion::Always);
    case 1:
        discard();
        return true;
    default:
        return false;
    }
}

void ContactEditorSession::closed()
{
    m_book.releaseSearch();
    // Saves already have it rebuilt; this covers a phone.dat changed behind the window.
    m_book.indexUpdater().rebuild();
    // Old results could point at other contacts once the book changes.
    m_resultRecords.clear();
}

bool ContactEditorSession::open()
{
    if (refusedToJunior())
        return false;
    showCurrent();
    return true;
}

void ContactEditorSession::openRecord(int record)
{
    if (!commitShownEdits()) {
        m_card.raiseCard();
        return;
    }
    m_card.presentCard(false);
    m_book.state.CurrentRecord = record;
    showCurrent();
}

void ContactEditorSession::openNumber(const QString &number)
{
    if (!commitShownEdits()) {
        m_card.raiseCard();
        return;
    }
    PhoneBookState &s = m_book.state;
    s.LookupNumber = number;
    m_book.PhoneProcura();
    if (s.LookupName != u"-") {
        openRecord(s.ScanRecord);
        return;
    }
    s.PrefillPhone1 = 1;
    m_card.presentCard(false);
    s.CurrentRecord = s.ScanRecord;
    showCurrent();
    s.PrefillPhone1 = 0;
}

void ContactEditorSession::newContactWithNumber(const QString &number)
{
    commitShownEdits();
    PhoneBookState &s = m_book.state;
    s.LookupNumber = number;
    s.PrefillPhone1 = 1;
    m_card.presentCard(true);
    s.CurrentRecord = s.RecordCount + 1;
    showCurrent();
    s.PrefillPhone1 = 0;
}

void ContactEditorSession::leaveForListing()
{
    m_book.state.ListReturnRecord = m_book.state.CurrentRecord;
    m_book.store().close();
}

QStringList ContactEditorSession::search(const QString &nome, const QString &fone)
{
    const PhoneSearch::Result result = m_book.Pesquisar(nome, fone);
    m_resultRecords = result.records;
    return result.lines;
}

std::optional<QStringList> ContactEditorSession::searchWhileTyping(const QString &nome, const QString &fone)
{
    if (UserLevel::isJunior(m_settings))
        return std::nullopt; // "Pesquisar" tells them why; a box at every key would not
    const PhoneSearch::Result result = m_book.Pesquisar(nome, fone, PhoneSearch::EmptyBox::FindsNothing);
    m_resultRecords = result.records;
    return result.lines;
}

void ContactEditorSession::openResult(int line)
{
    if (line < 0 || line >= m_resultRecords.size() || !commitShownEdits())
        return;
    m_book.state.CurrentRecord = m_resultRecords[line];
    showCurrent();
}
