#pragma once

#include "common/ContactLookup.h"
#include "common/NameLookup.h"
#include "phonebook/AreaCodeMatch.h"
#include "phonebook/PhoneBookState.h"
#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneIndex.h"
#include "phonebook/PhoneIndexUpdater.h"
#include "phonebook/PhoneSearch.h"
#include "phonebook/PhoneText.h"
#include "settings/DeskSettings.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>

// The phone book of the program directory: the contacts' store (phone.dat, or the office's
// database server) with its counters, the number index index.tmp and the operations that keep
// them in step. One instance for the whole run, shared by the editor, the listing, the lookups
// of the call monitor and the printouts.
class PhoneBook
{
public:
    // The contacts in phone.dat of the program directory.
    explicit PhoneBook(const QString &appDir);
    // The contacts in the given store; index.tmp stays in the program directory.
    PhoneBook(const QString &appDir, std::unique_ptr<PhoneBookStore> store);

    PhoneBookState state;

    QString appDir() const { return m_appDir; }
    // phone.dat of the program directory (the store's file when the contacts are kept there).
    QString phoneDatPath() const;
    QString indexPath() const { return m_index.path(); }
    PhoneBookStore &store() { return *m_store; }

    // Why the last change was refused (the editor offers to reload a contact changed or
    // deleted at another desk, or to try again when the server is back).
    PhoneBookStore::Failure lastFailure() const { return m_store->lastFailure(); }
    // False while the server cannot be reached (lookups answer from the last index).
    bool storeAvailable() const { return m_store->isAvailable(); }
    // True at start until the server first answered or failed to (storeAvailable() is false
    // meanwhile): the status says it is being reached, not that it is out of reach.
    bool storeConnecting() const { return m_store->isConnecting(); }
    // Called after another desk changed the contacts (RecordCount already follows them and
    // the index is being rebuilt) or the server was lost or found: the open editor and
    // listing read again, the status bar shows storeAvailable().
    void setStoreNotice(std::function<void()> notice) { m_storeNotice = std::move(notice); }
    // Records of a shared store holding values the program would not have written (too long,
    // missing, control characters), as the last index rebuild found them: for the status tip.
    int badRecordCount() const { return m_indexUpdater.badRecordCount(); }
    PhoneIndex &index() { return m_index; }

    // Opens (or creates) phone.dat; RecordCount from its length; CurrentRecord 1.
    bool open();
    // As the program starts: open(), but a server is reached away from this thread, and until
    // it answers the last run's index.tmp answers, with the record count it was made for.
    bool openAtStart();
    // Reads index.tmp in the background, or rebuilds it when it does not follow phone.dat
    // (missing, older, or of another record count: the program was ended before it could
    // rebuild it, or phone.dat was replaced meanwhile).
    void startIndex();
    PhoneIndexUpdater &indexUpdater() { return m_indexUpdater; }
    // RecordCount from the length of phone.dat (at least 1).
    void recount();

    PhoneRecord readRecord(int n)
    {
        // Before the server's first answer at start the count is the last run's index's, which
        // may be behind the table: a record past it is still read as the server holds it.
        if (!m_startAnswer)
            m_store->setDeskCount(state.RecordCount);
        return m_store->read(n);
    }
    // Writes record n and recounts, so an appended record is counted.
    bool saveRecord(int n, const PhoneRecord &record);
    // Rewrites phone.dat without record n; RecordCount becomes the records kept (at least 1)
    // and CurrentRecord is kept within it. On failure nothing changes.
    bool deleteRecord(int n);
    // Replaces phone.dat with a backup's bytes, taken as they are; CurrentRecord 1; GeraRef.
    // An empty content, or one that is not whole records, is refused with its reason: an
    // empty phone book is made by deleting. With a mark (the store's contentMark() when the
    // user was asked), refused when the contacts changed since.
    bool restore(const QByteArray &content, const QByteArray &mark = {});
    // Why restore() would refuse this content; empty when it would take it.
    static QString restoreRefusal(const QByteArray &content);
    // The records holding anything, as the store has them now, and the store's contentMark()
    // at that count; -1 (errorString()) when they cannot be read.
    int contactCount(QByteArray *mark = nullptr);
    // Replaces phone.dat with the contacts of a text file; CurrentRecord 1; GeraRef.
    // With a mark, as restore().
    PhoneText::ImportResult importText(
        const QString &path, const QString &separator, const QByteArray &mark = {});
    // Writes export.txt in the program directory.
    bool exportText();

    // Rebuilds index.tmp from phone.dat now, after any rebuild under way. Every change above
    // (save, delete, restore, import) already has it rebuilt in the background.
    bool GeraRef();
    // Looks state.LookupNumber up in the index, which follows phone.dat: sets LookupName (the
    // name or "-") and ScanRecord (the match, or RecordCount + 1). The match is checked
    // against the record in phone.dat, and phone.dat is read through when they disagree, so
    // the record opened for a number always holds it.
    void PhoneProcura();
    // The same answer's name for one number, leaving state alone; valid until the next
    // lookup or GeraRef.
    const QString &lookupName(const QString &number);
    // Whether the last lookupName() answer came from the 8-digit rule alone under "Comparar
    // DDD" (the call list marks such a name with "?").
    bool lastLookupUncertain() const { return m_lastUncertain && comparesAreaCode(); }
    // lookupName() as a NameLookup, with answerGeneration() as its generation.
    NameLookup nameLookup();
    // Changes whenever lookupName() may answer a number otherwise: another index table, record
    // count, "Comparar DDD" setting or area-code table. Makes the checks a lookup would make
    // first, and waits for a rebuild or the load at start under way: meant for a caller that
    // names many numbers (a call log being opened), for which the table is worth the wait.
    quint64 answerGeneration();
    // lookupName()'s answer as a key (0 for none or "-"), the name left unread but for the
    // area-code match: record r of the index is r, record r as the area-code match named it
    // r | AreaCodeKey. lastLookupUncertain() follows it as after lookupName(). Meant for use
    // while answerGeneration() is not 0.
    static constexpr quint32 AreaCodeKey = 0x80000000u;
    quint32 lookupKey(const QString &number);
    // lookupKey() for many numbers given as Windows-1252 bytes, as a call log holds them, with
    // lastLookupUncertain() of each: a call log's numbers are named in groups, so the freshness
    // check is made once a group and the table's reads of a group overlap.
    void lookupKeys(std::span<const QByteArrayView> numbers, quint32 *keys, bool *uncertain);
    // The name a key stands for, "-" when none; valid until the next lookup.
    const QString &nameOfKey(quint32 key) const;
    // The same answer with its record (0 when none): a live call's one lookup. With
    // "Comparar DDD" on, refined by refineByAreaCode().
    ContactMatch findContact(const QString &number);
    // The stricter match: when the number carries an area code, the first record with a phone
    // of the same area code and subscriber's number wins; otherwise the 8-digit answer stays,
    // marked uncertain unless the record holds the number without an area code.
    ContactMatch refineByAreaCode(const QString &number, ContactMatch answer);
    // "Comparar DDD" as the desk settings say at each lookup; off without them.
    void followDeskSettings(const DeskSettings *desk) { m_desk = desk; }
    bool comparesAreaCode() const { return m_desk && m_desk->compareAreaCode; }
    ContactLookup contactLookup();

    // The editor's search over phone.dat as it is now; leaves ScanRecord past the end.
    PhoneSearch::Result Pesquisar(const QString &nomeSearch, const QString &foneSearch,
        PhoneSearch::EmptyBox empty = PhoneSearch::EmptyBox::UsesKey);
    // Frees the search's copy of the names and phones (the editor closed).
    void releaseSearch() { m_search.release(); }

    QString errorString() const { return m_error; }

private:
    QString m_appDir;
    std::unique_ptr<PhoneBookStore> m_store;
    PhoneIndex m_index;
    PhoneIndexUpdater m_indexUpdater;
    PhoneSearch m_search;
    QString m_error;
    const DeskSettings *m_desk = nullptr;
    std::function<void()> m_storeNotice;
    quint64 m_changesSeen = 0; // the store's changeCount() the index was last rebuilt for
    void storeChanged();
    bool m_followNotice = false; // another desk's change is being followed by the row
    bool m_startAnswer = false; // opened at start, the server's first answer not heard yet
    AreaCodeMatch m_areaCodes;
    bool m_lastUncertain = false;
    // What the lookups' answers depended on at the last answerGeneration().
    struct AnswerSource {
        quint64 index = 0, areaCodes = 0;
        int records = 0;
        bool compareAreaCode = false;
        bool operator==(const AnswerSource &) const = default;
    };
    AnswerSource m_answerSource;
    quint64 m_answerGeneration = 1;
    const QString &refinedName(const QString &number, int record, const QString &name);

    // Lookups wait for a rebuild under way rather than answer from the index before it.
    // False while index.tmp, current but not loaded yet, answers by a pass over the file.
    bool ensureIndexFollows()
    {
        // Following another desk's rows: the index in use answers meanwhile, never the server.
        if (!m_indexUpdater.isBusy() || m_indexUpdater.isFollowing())
            return true;
        if (m_indexUpdater.isLoadingCurrentIndex())
            return false;
        m_indexUpdater.finish();
        return true;
    }
    PhoneIndex::Answer m_fileAnswer; // the last answer of such a pass
    // A change of this desk: whole (a restore, an import) has the index made again from the
    // store; otherwise it follows the rows changed.
    void indexChanged(bool whole = true);
    // The first record of phone.dat whose phones answer the number, or RecordCount + 1.
    int scanPhoneDat(const QString &number);
};
