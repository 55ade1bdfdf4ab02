#pragma once

#include "phonebook/PhoneBookStore.h"
#include "phonedb/DatabaseParams.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class QFile;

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
// the next operation (at most once a second) or by the listener's beat.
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
    static constexpr int InsertBatch = 200;
    // The advisory lock (pg_advisory_xact_lock) additions take one at a time.
    static constexpr qint64 AppendLock = 0x44757643696441LL;
    static constexpr int AppendWaitSeconds = 25;
    // The shortest wait between two failed connection attempts.
    static constexpr std::chrono::milliseconds RetryInterval {1000};

    QString location() const override { return m_params.describe(); }
    bool open() override;
    // Lets go of the connection; the windows' store (listens) keeps it, and its notices,
    // until it is destroyed.
    void close() override;
    bool isOpen() const override { return m_open; }
    int recordCount() override;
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
    bool isAvailable() const override { return m_available; }
    void setChangeNotice(std::function<void()> notice) override { m_notice = std::move(notice); }
    int badRecordCount() const override { return m_badRecords; }
    // The server and database, the table's identity and the change counter.
    QByteArray contentMark() override;
    // Counted by the server, in one snapshot with the mark.
    int contactCount(QByteArray *mark) override;

    // The values a record's bytes are kept as: each field's text as phone.dat would read it
    // back, without the trailing blanks, cleaned (see above).
    static std::array<QString, PhoneRecord::FieldCount> valuesOf(QByteArrayView bytes);
    // The 1064 bytes of a row's values; *bad is set when one had to be cut, cleaned or was
    // missing (NULL: an invalid QVariant).
    static QByteArray bytesOf(const std::array<QVariant, PhoneRecord::FieldCount> &values, bool *bad);

private:
    struct Row {
        qint64 id = 0;
        int version = 0; // Gone: deleted elsewhere when last read
    };
    static constexpr int Gone = -1;
    // What an operation came to: Failed may be a lost connection (the operation is tried once
    // more on a new one when nothing was done yet); Spoiled is a failure after part of the
    // work was handed on (records visited), never tried again.
    enum class Outcome { Done, Refused, Failed, Spoiled };

    bool ensureConnected();
    void drop();
    bool perform(const std::function<Outcome(QSqlDatabase &)> &op);
    Outcome failed(const QString &serverError);
    Outcome refuse(Failure why);
    bool loadRows(QSqlDatabase &db);
    // Loads the ids and versions unless they are here (false: the server failed).
    bool haveRows(QSqlDatabase &db);
    // The row a change of record n is for: the one last read as n, else the n-th; none for a
    // new record past the end. *refused is set (with the failure) when the row read as n was
    // deleted or is no longer the n-th.
    std::optional<Row> target(int n, Outcome *refused);
    void forgetRow(qint64 id);
    void setAvailable(bool available);
    void notify();
    void changedElsewhere();
    void tick();
    // The change counter's value now; -1 when it cannot be read.
    static qint64 changeMark(QSqlDatabase &db);
    bool insertRecords(QSqlDatabase &db, QByteArrayView records, int count, std::vector<Row> *made);
    static bool insertRows(
        QSqlDatabase &db, QByteArrayView records, int count, std::vector<Row> *made, QString *error);
    // The table's identity and change counter as contentMark() gives them; empty on failure.
    QByteArray markOf(QSqlDatabase &db);
    // Replaces every row with the spooled records, in one transaction; with a mark, only when
    // the table still is as it was when that mark was taken.
    bool replaceSpooled(QFile &spool, const QByteArray &mark);

    // A change's statements, run on a connection of their own on another thread while this
    // one goes on with its events (user input held): a row another client keeps locked holds
    // the change until the lock timeout, never the window or a call. op runs on that thread
    // and touches nothing of this object.
    struct Away {
        Outcome outcome = Outcome::Failed;
        bool reached = false; // the connection was made
        bool lost = false; // and then lost
        QString serverError;
        QString sqlState;
        bool rowExists = false; // a refused change's row is still there (changed, not deleted)
        std::vector<Row> rows; // the rows made or changed, as they are now
        qint64 mark = -1; // the change counter right after the change
    };
    Away away(const std::function<Outcome(QSqlDatabase &, Away &)> &op);
    bool m_awayRunning = false;
    bool m_heldBackNotice = false; // a notice came while a change ran away
    // After a change that ran away: a notice held back meanwhile counts when the change
    // counter went further than this store's own change took it.
    void takeHeldBackNotice();
    // Sets the failure and message of an away change that did not get done.
    bool awayFailed(const Away &result);
    static Outcome failedAway(Away &result, const QSqlError &error);
    // A change whose row was not as read: refused, with whether the row is still there.
    static Outcome refusedAway(QSqlDatabase &db, qint64 id, Away &result);
    // True when the change got done; otherwise its refusal or failure is set.
    bool awayDone(const Away &result);

    DatabaseParams m_params;
    bool m_listens;
    QString m_connection;
    bool m_open = false;
    bool m_connected = false;
    bool m_everConnected = false;
    bool m_available = true;
    bool m_lastAttemptFailed = false;
    QElapsedTimer m_sinceAttempt;
    // A connection tried on another thread while the server is out of reach (the window's
    // store only); true when it got through.
    std::future<bool> m_probe;
    bool probeAnswered();
    std::vector<Row> m_rows; // by id
    bool m_rowsLoaded = false;
    QHash<int, Row> m_lastRead; // record number -> the row and version read as it
    QString m_error;
    QString m_serverError; // the last failed statement's reason
    Failure m_failure = Failure::None;
    quint64 m_changes = 0;
    int m_badRecords = 0;
    qint64 m_changeMark = -1; // the change counter when the rows were last known current
    // The record count as the server last gave it (0: never read). While the server is out of
    // reach it stands: the copies made from it (the index) keep naming every contact.
    int m_knownCount = 0;
    std::function<void()> m_notice;
    std::unique_ptr<DatabaseListener> m_listener;
};
