#pragma once

#include "phonebook/PhoneBookStore.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PhoneIndex;
class PhoneBookStore;

// Keeps the number index following phone.dat without holding up the window: index.tmp is
// rebuilt (or, at start and when it is current, only read) on a worker thread, and the
// finished table replaces the one in use on this object's thread. Changes that come while the
// worker runs are taken by one more run after it. A lookup made while work is under way calls
// finish() and waits for it, so no answer comes from an index older than the phone book.
class PhoneIndexUpdater final : public QObject
{
    Q_OBJECT

public:
    // The worker reads the contacts through its own store made by phones.openAnother(); phones
    // must outlive this object.
    PhoneIndexUpdater(PhoneIndex &index, PhoneBookStore &phones, QObject *parent = nullptr);
    ~PhoneIndexUpdater() override;

    // At start: index.tmp is read when it follows phone.dat, rebuilt otherwise. A shared
    // store's index.tmp follows it when index.mark says it was built at the store's
    // contentMark() of now; when the server cannot be reached, the index.tmp of the last run
    // answers meanwhile (the updated(false) notice says so).
    void loadAtStart();
    // After a change of phone.dat.
    void rebuild();
    // After a change of a shared store, at this desk or another: the rows changed since the
    // index was made are read and put in place (a delete or an insert between rows makes the
    // table again from the entries in memory); the whole store is read again only when the
    // table is another one or too many rows changed. Lookups meanwhile answer from the index
    // in use, but for a change of this desk (own), which its next lookup waits for as for a
    // rebuild. A store that does not follow rows is rebuilt.
    void follow(bool own = false);
    // True while the work under way only follows another desk's rows: the index in use
    // answers meanwhile.
    bool isFollowing() const
    {
        return m_running && m_job == Job::Follow && !m_againWhole && !m_own && !m_againOwn;
    }
    // How the index last came to follow the store.
    enum class Reload {
        None,
        ByRow, // the rows changed were read and put in place
        OtherTable, // the whole store read again: another table (a restore, made again)
        TooMany, // the whole store read again: too many rows changed to go by the row
    };
    Reload lastReload() const { return m_lastReload; }
    // The rows the index in use was made from; -1 when it does not follow rows.
    int rowCount() const { return m_ids ? int(m_ids->size()) : -1; }
    // Whole reads of the store since start, the first build included.
    int fullReloads() const { return m_fullReloads; }
    // Rows of the last change followed by the row.
    int rowsFollowed() const { return m_rowsFollowed; }
    // True until the index in use follows the last change.
    bool isBusy() const { return m_running || m_again; }
    // True while the worker only reads an index.tmp that already follows phone.dat: until it
    // is done, that file answers as well as the table will.
    bool isLoadingCurrentIndex() const { return m_running && !m_again && m_loadingCurrent; }
    // Waits for the work under way (and the run a later change asked for) and puts its table
    // in use. False when index.tmp could not be written; errorString() says why.
    bool finish();
    QString errorString() const { return m_error; }
    // Notes beside index.tmp (index.mark) that it was just built at this contentMark() of a
    // shared store, with this many bad records; nothing for a store without a mark.
    static void writeMark(const QString &indexPath, const QByteArray &storeMark, int bad,
        const PhoneBookStore::RowMark &rows = {}, const std::vector<qint64> *ids = nullptr);
    // index.mark beside index.tmp, and index.tmp's size and time as a build leaves them.
    static QString markPath(const QString &indexPath);
    static QByteArray indexStamp(const QString &indexPath);
    // The store's badRecordCount() as the last rebuild's pass over it found it.
    int badRecordCount() const { return m_badRecords; }
    // The index was made again by other means (GeraRef): the next follow reads it all.
    void forgetRows() { m_ids.reset(); }

signals:
    // The index in use follows phone.dat again (or the last rebuild failed: ok false).
    void updated(bool ok);

private:
    enum class Job { LoadAtStart, Rebuild, Follow };
    using Ids = std::shared_ptr<const std::vector<qint64>>;
    // The rows the index in use was made from: their ids by record and where their next
    // changes are read from.
    struct Rows {
        Ids ids;
        PhoneBookStore::RowMark mark;
        // The entries in use: the table's and its patches.
        QByteArray table;
        std::map<int, QByteArray> patches;
        int badRecords = 0;
    };
    struct Result {
        std::unique_ptr<PhoneIndex> index; // null: patches for the index in use
        std::vector<std::pair<int, QByteArray>> patches;
        bool ok = false;
        bool adoptAnyway = false; // not current, but better than no index at all
        int badRecords = 0;
        QString error;
        Ids ids; // null when the store is not followed by the row
        PhoneBookStore::RowMark mark;
        Reload reload = Reload::None;
        int rowsFollowed = 0;
        bool wholeRead = false;
    };
    // The store's counted bad records, kept when a follow did not read them all again.
    static constexpr int BadUnknown = -1;
    static Result work(const QString &indexPath, PhoneBookStore &phones, Job job, const Rows &rows);
    // Following rows (PhoneIndexFollow.cpp).
    // The whole store read into index.tmp with the rows' ids.
    static Result readWhole(const QString &indexPath, PhoneBookStore &phones, Reload why);
    // The rows changed since rows.mark put in place of the entries in use.
    static Result followRows(const QString &indexPath, PhoneBookStore &phones, const Rows &rows);
    // index.tmp's ids and row mark as the last build left them (none when they are not there
    // or do not fit it).
    static Rows savedRows(const QString &indexPath, int records);

    void start(Job job);
    // Takes the finished worker's table; starts the next run when a change came meanwhile.
    void takeResult();

    // A thread of its own with a store of its own for following rows (PhoneIndexFollow.cpp).
    class Follower
    {
    public:
        explicit Follower(std::unique_ptr<PhoneBookStore> store);
        ~Follower();
        void post(std::function<void(PhoneBookStore &)> job);

    private:
        void loop();
        std::unique_ptr<PhoneBookStore> m_store;
        std::mutex m_mutex;
        std::condition_variable m_wake;
        std::deque<std::function<void(PhoneBookStore &)>> m_jobs;
        bool m_stop = false;
        std::thread m_thread; // last: started once the rest is made
    };

    PhoneIndex &m_index;
    PhoneBookStore &m_phones;
    std::unique_ptr<Follower> m_follower;
    std::future<Result> m_worker;
    quint64 m_run = 0; // the worker's run, counted from 1
    bool m_running = false;
    bool m_again = false; // a change came while the worker ran
    bool m_againWhole = false; // ... and it needs the index made again
    bool m_againOwn = false; // ... and it was this desk's own
    bool m_own = false; // the run follows a change of this desk
    Job m_job = Job::Rebuild;
    Ids m_ids;
    PhoneBookStore::RowMark m_rowMark;
    Reload m_lastReload = Reload::None;
    int m_fullReloads = 0;
    int m_rowsFollowed = 0;
    bool m_loadingCurrent = false; // the run reads an index.tmp that follows phone.dat
    QString m_error;
    int m_badRecords = 0;
};
