#pragma once

#include "calllog/CallLogRecord.h"
#include "history/HistoryCalls.h"

#include <QDate>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Every call of the daily logs (log<MMdd>.idc) and of the memory downloads (<ddMMhhmm>.idc)
// in the program folder, kept compactly in memory (HistoryCalls) and indexed by number so
// that the last calls of one number are found without reading the files again. The files are
// read once; live calls are added as they are logged. A number is known by its last 8 digits,
// as the phone book's lookup knows it. A call of a download that a daily log (or an earlier
// download) already holds is left out. Lines that are not calls and files that cannot be read
// are skipped and counted, never fatal.
//
// At start the files are read on a worker (startLoad()): years of logs take seconds, and a call
// must never wait for them. Meanwhile the index holds only the calls logged since, says
// isLoading(), and takes the worker's finished tables on its own thread before loaded().
class HistoryIndex final : public QObject
{
    Q_OBJECT

public:
    // One call as the caller card lists it.
    struct Call {
        QDate day;
        int minutes = 0; // time of day, hh * 60 + mm
        int line = 0; // 0 when the log did not say
        bool received = true;

        QString dateText() const; // "05-Dez"
        QString timeText() const; // "14:07"
        friend bool operator==(const Call &, const Call &) = default;
    };

    // What the last load left out.
    struct Skipped {
        int unreadableFiles = 0; // could not be opened
        int filesWithoutCalls = 0; // not empty, yet not one call in them
        int damagedLines = 0; // records that are not calls
        int repeatedCalls = 0; // download calls already in a daily log
        friend bool operator==(const Skipped &, const Skipped &) = default;
    };

    static constexpr int DefaultLimit = 20;

    explicit HistoryIndex(QObject *parent = nullptr);
    // A load under way stops at its next file and is waited for.
    ~HistoryIndex() override;

    // Reads every daily log and download file of dir; the day of a daily log is its MMdd in the
    // latest year that puts it on or before today (the names carry no year), the day of a
    // download's call its dd-Mmm in the latest year that puts it on or before the download.
    void load(const QString &dir, const QDate &today);
    // The same on a worker thread. Calls added meanwhile stay, each once: today's daily log is
    // read only as far as it went when the load began (the calls after that are the ones added
    // here), and a call of another day (one the office network brought late) that its file
    // already holds is not kept twice.
    void startLoad(const QString &dir, const QDate &today);
    // From startLoad() until the files are in.
    bool isLoading() const { return m_loading; }
    // Waits for a load under way and takes it in now (tests, benchmarks).
    void waitUntilLoaded();
    // Runs on the worker before it reads the folder (tests hold a load back with it).
    void setBeforeWorkerReads(std::function<void()> hook) { m_beforeWorkerReads = std::move(hook); }
    // Reads the folder of the last load again, on the given day. Calls logged since that a
    // file does not hold (the daily log could not be written) are kept. Nothing while a load
    // is under way: it reads the folder already.
    void reload(const QDate &today);
    // Whether the folder now holds other call files than the last load read: a daily log or a
    // download that came or went, or a download written again. A daily log that only grew is
    // not a change: this program's own calls reach the index as they are logged.
    bool folderChanged() const;
    QString dir() const { return m_dir; }
    // One call just logged, on the given day.
    void add(const CallLogRecord &record, const QDate &day);

    // The newest calls of the number (newest first), at most limit.
    QList<Call> last(const QString &number, int limit = DefaultLimit) const;

    // Every call, oldest first, as it stands now.
    HistoryCalls calls() const { return HistoryCalls(m_loaded, m_live); }

    std::size_t size() const;
    int filesRead() const { return m_filesRead; }
    int foreignFiles() const { return m_foreignFiles; }
    int damagedLines() const { return m_skipped.damagedLines; }
    const Skipped &skipped() const { return m_skipped; }
    // What was skipped, in a sentence for the windows.
    QString skippedText() const;

    // The number's key: its last 8 digits with their count, 0 for a number without digits.
    static std::uint32_t keyOf(QByteArrayView number);
    static std::uint32_t keyOf(const QString &number);
    // The day a daily log's name stands for, invalid for any other name.
    static QDate dayOfFile(const QString &fileName, const QDate &today);
    // The day a download file's name (ddMMhhmm.idc) stands for, invalid for any other name.
    static QDate dayOfDownload(const QString &fileName, const QDate &today);
    // The day of a "dd-Mmm" date field: the latest on or before notAfter; invalid when it is
    // not such a date.
    static QDate dayOfDateField(QByteArrayView date, const QDate &notAfter);

private:
signals:
    // The worker's load is in: calls() and last() hold every call now.
    void loaded();

private:
    // A number's calls are found through this: sorted by key, then by row.
    struct KeyedRow {
        std::uint32_t key;
        std::uint32_t row;
    };

    class Builder;
    // What a load saw of a call file: downloads by size and time, daily logs by name only.
    struct FileMark {
        QString name;
        qint64 size = -1;
        qint64 modified = 0;
        friend bool operator==(const FileMark &, const FileMark &) = default;
    };
    // What a load makes, on whichever thread reads the files.
    struct Content {
        std::shared_ptr<const HistoryCalls::Table> loaded;
        std::vector<KeyedRow> byKey;
        std::vector<FileMark> marks;
        int filesRead = 0;
        int foreignFiles = 0;
        Skipped skipped;
    };
    // todayLimit: the bytes of today's daily log to read, -1 for all of it. stop, when set,
    // ends the reading at the next file.
    static Content build(
        const QString &dir, const QDate &today, qint64 todayLimit, const std::atomic<bool> *stop);
    static std::vector<FileMark> marksOf(const QString &dir, const QDate &today);
    static Call toCall(const HistoryCalls::Row &r);
    void install(Content content);
    void reset(const QString &dir, const QDate &today);
    // Drops a load under way unseen.
    void cancelLoad();
    void takeLoad();
    // Adds the rows of live that the loaded tables do not hold; rows the check skips are
    // added as they are.
    void keepLiveNotLoaded(
        const HistoryCalls::Table &live, const std::function<bool(const HistoryCalls::Row &)> &check);
    void addRow(HistoryCalls::Row row, const QString &number, const QString &name);

    std::shared_ptr<const HistoryCalls::Table> m_loaded;
    std::shared_ptr<const HistoryCalls::Table> m_live; // calls logged since the load, oldest first
    std::vector<KeyedRow> m_byKey; // over m_loaded
    std::vector<std::uint32_t> m_liveKeys; // key of each live row
    QString m_dir;
    QDate m_today;
    std::vector<FileMark> m_marks;
    int m_filesRead = 0;
    int m_foreignFiles = 0;
    Skipped m_skipped;

    QFutureWatcher<void> m_watcher;
    std::shared_ptr<Content> m_result; // filled by the worker
    std::shared_ptr<std::atomic<bool>> m_stop;
    bool m_loading = false;
    std::function<void()> m_beforeWorkerReads;
};
