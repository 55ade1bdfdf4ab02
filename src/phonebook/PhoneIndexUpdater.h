#pragma once

#include <QObject>
#include <QString>

#include <future>
#include <memory>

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
    static void writeMark(const QString &indexPath, const QByteArray &storeMark, int bad);
    // The store's badRecordCount() as the last rebuild's pass over it found it.
    int badRecordCount() const { return m_badRecords; }

signals:
    // The index in use follows phone.dat again (or the last rebuild failed: ok false).
    void updated(bool ok);

private:
    enum class Job { LoadAtStart, Rebuild };
    struct Result {
        std::unique_ptr<PhoneIndex> index;
        bool ok = false;
        bool adoptAnyway = false; // not current, but better than no index at all
        int badRecords = 0;
        QString error;
    };
    static Result work(const QString &indexPath, PhoneBookStore &phones, Job job);
    void start(Job job);
    // Takes the finished worker's table; starts the next run when a change came meanwhile.
    void takeResult();

    PhoneIndex &m_index;
    PhoneBookStore &m_phones;
    std::future<Result> m_worker;
    quint64 m_run = 0; // the worker's run, counted from 1
    bool m_running = false;
    bool m_again = false; // a change came while the worker ran
    bool m_loadingCurrent = false; // the run reads an index.tmp that follows phone.dat
    QString m_error;
    int m_badRecords = 0;
};
