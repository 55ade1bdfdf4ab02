#pragma once

#include "phonebook/PhoneBookStore.h"
#include "phonedb/AwayChange.h"
#include "phonedb/ContactNumbering.h"
#include "phonedb/ContactRowMapping.h"
#include "phonedb/DatabaseParams.h"
#include "phonedb/DatabaseStoreConnection.h"

#include <QSqlDatabase>

#include <chrono>
#include <memory>
#include <optional>

class QFile;
class QTemporaryFile;

class DatabaseListener;

// The phone book in the contacts table of the office's database server (PhoneBookSchema).
// Record n is the n-th row by id. Only the ids and row versions are kept here; a record is
// read when asked for, and a whole pass is one streamed query.
//
// A save carries the row version the record had when this store last read it: a row changed
// or deleted at another desk since then is not overwritten (ChangedElsewhere,
// DeletedElsewhere). The values are cleaned on the way in and out as phone.dat's fields are:
// cut to the field's width, line breaks only in obs, no other control characters, a missing
// value read as empty; rows found with such values by hand are counted (badRecordCount()).
//
// When the server cannot be reached every operation fails at once with Unreachable (reads
// give nothing, the record count stays the last one read), and the connection is made again at
// the next operation (at most once a second) or by the listener's beat. Opened away at start,
// the store is out of reach in the same way until the server first answers, but an operation
// waits for that first answer.
//
// Saves and deletes run on a connection of their own away from the calling thread, which goes
// on with its events meanwhile; every statement carries the connection's lock and statement
// timeouts (DatabaseConnection), so a row another client keeps locked fails the change after
// the lock timeout instead of holding it.
class DatabasePhoneBookStore final : public PhoneBookStore
{
public:
    // listens: the window thread's store, which follows other desks' changes and watches the
    // server; the copies openAnother() makes for a worker do neither.
    explicit DatabasePhoneBookStore(DatabaseParams params, bool listens = true);
    ~DatabasePhoneBookStore() override;

    // Records per INSERT statement in a whole replacement.
    static constexpr int InsertBatch = ContactRowMapping::InsertBatch;
    // The advisory lock (pg_advisory_xact_lock) additions take one at a time.
    static constexpr qint64 AppendLock = 0x44757643696441LL;
    static constexpr int AppendWaitSeconds = 25;
    // The shortest wait between two failed connection attempts.
    static constexpr std::chrono::milliseconds RetryInterval = DatabaseStoreConnection::RetryInterval;

    QString location() const override { return m_link.params().describe(); }
    bool open() override;
    // The window's store at start: the server is reached away from this thread (see
    // DatabaseStoreConnection::connectAway()), and this thread connects once it answered.
    bool openAway() override;
    bool isConnecting() const override { return m_link.isConnecting(); }
    // Lets go of the connection; the windows' store (listens) keeps it, and its notices,
    // until it is destroyed.
    void close() override;
    bool isOpen() const override { return m_open; }
    int recordCount() override;
    void setDeskCount(int records) override;
    QByteArray readBytes(int n) override;
    bool write(int n, const PhoneRecord &record) override;
    bool removeRecord(int n, int count, int *kept = nullptr) override;
    bool replace(const QByteArray &content) override;
    bool replaceWith(const std::function<bool(const Sink &)> &produce) override;
    // Inserts only, in one transaction under an advisory lock that other additions wait for:
    // a contact another desk adds meanwhile is neither deleted nor stored twice.
    bool appendWith(const std::function<bool(const Reader &, const Sink &)> &produce) override;
    // The whole table, locked against every other change, compared with mark before anything
    // is deleted.
    bool replaceIfUnchanged(const QByteArray &content, const QByteArray &mark) override;
    bool replaceWithIfUnchanged(
        const std::function<bool(const Sink &)> &produce, const QByteArray &mark) override;
    bool forEachRecord(int count, const std::function<bool(int, QByteArrayView)> &visit) override;
    std::optional<QByteArray> readAll() override;
    QString errorString() const override { return m_error; }
    Failure lastFailure() const override { return m_failure; }
    quint64 changeCount() const override { return m_changes; }
    std::unique_ptr<PhoneBookStore> openAnother() const override;
    bool isAvailable() const override { return m_link.isAvailable(); }
    void setChangeNotice(std::function<void()> notice) override { m_notice = std::move(notice); }
    int badRecordCount() const override { return m_badRecords; }
    // The server and database, the table's identity and the change counter.
    QByteArray contentMark() override;
    // Counted by the server, in one snapshot with the mark.
    int contactCount(QByteArray *mark) override;
    // By the row (DatabaseStoreRows.cpp).
    bool followsRows() const override { return true; }
    bool forEachRow(const std::function<bool(qint64, QByteArrayView)> &visit, RowMark *mark) override;
    RowChanges changesSince(const RowMark &mark, int limit) override;
    // More rows changed than this and the numbering is read again whole.
    static constexpr int FollowLimit = 20000;

private:
    // What an operation came to: Failed may be a lost connection (the operation is tried once
    // more on a new one when nothing was done yet); Spoiled is a failure after part of the
    // work was handed on (records visited), never tried again.
    enum class Outcome { Done, Refused, Failed, Spoiled };

    // Operations on the store's own connection (DatabasePhoneBookStore.cpp).
    bool ensureConnected();
    bool perform(const std::function<Outcome(QSqlDatabase &)> &op);
    Outcome failed(const QString &serverError);
    Outcome refuse(Failure why);
    // The table's identity and change counter as contentMark() gives them; empty on failure.
    QByteArray markOf(QSqlDatabase &db);

    // Following other desks' changes (DatabaseStoreFollowing.cpp).
    // What is read on each new connection before it counts as made (false: the server failed).
    bool ready(QSqlDatabase &db);
    bool loadRows(QSqlDatabase &db);
    // Brings the numbering to the rows changed since m_rowMark (false: the server failed);
    // *moved: other desks' changes were found.
    bool followRows(QSqlDatabase &db, bool *moved = nullptr);
    // followRows() before a record is named past the rows heard of here, the windows told
    // when other desks' changes turned up (their notice then finds them followed).
    bool catchUp(QSqlDatabase &db);
    Outcome readChanges(
        QSqlDatabase &db, const RowMark &since, int limit, bool withBytes, RowChanges *changes);
    // Loads the ids and versions unless they are here (false: the server failed).
    bool haveRows(QSqlDatabase &db);
    void notify();
    void changedElsewhere();
    // After a change that ran away: a notice held back meanwhile counts when the change
    // counter went further than this store's own change took it.
    void takeHeldBackNotice();
    void tick();

    // Saves and deletes of one record, run away (DatabaseStoreSaves.cpp).
    // The row a change of record n is for (none for a new record past the end); *refused is
    // set, with the failure, when the row read as n was deleted or is no longer the n-th.
    std::optional<ContactRow> target(int n, Outcome *refused);
    AwayChange::Result away(const AwayChange::Statements &statements);
    // True when the change got done; otherwise its refusal or failure is set.
    bool awayDone(const AwayChange::Result &result);
    // This store's own change got done, the change counter then at mark.
    void counted(qint64 mark);

    // Whole replacements and additions (DatabaseStoreReplace.cpp).
    // Replaces every row with the spooled records, in one transaction; with a mark, only when
    // the table still is as it was when that mark was taken.
    bool replaceSpooled(QFile &spool, const QByteArray &mark);
    // Clears the last failure and opens the local file a producer writes into; false (a storage
    // failure) when it cannot be opened.
    bool openSpool(QTemporaryFile &spool);
    bool insertRecords(QSqlDatabase &db, QByteArrayView records, int count);

    bool m_listens;
    DatabaseStoreConnection m_link;
    bool m_open = false;
    ContactNumbering m_numbering;
    QString m_error;
    QString m_serverError; // the last failed statement's reason
    Failure m_failure = Failure::None;
    quint64 m_changes = 0;
    int m_badRecords = 0;
    qint64 m_changeMark = -1; // the change counter when the rows were last known current
    RowMark m_rowMark; // where the numbering's next changes are read from
    // The record count as the server last gave it (0: never read), or as the desk last told it
    // (setDeskCount()). While the server is out of reach it stands: the copies made from it
    // (the index) keep naming every contact. Records past it were never shown at the desk.
    int m_knownCount = 0;
    bool m_deskTold = false; // setDeskCount() was called: reads past the count are blank
    bool m_awayRunning = false;
    bool m_heldBackNotice = false; // a notice came while a change ran away
    std::function<void()> m_notice;
    std::unique_ptr<DatabaseListener> m_listener;
};
