#pragma once

#include "device/DownloadFile.h"

#include <QObject>
#include <QString>
#include <QTimer>

class Clock;
class Prompter;

// The memory download: the file it writes, the progress bar's value and the watchdog that
// gives the download up when the device falls silent. Driven by the dispatcher's download
// events; the watchdog is its own timer.
class DownloadSession final : public QObject
{
    Q_OBJECT
public:
    // The watchdog's wait before the first record, and between records once they flow.
    static constexpr int FirstRecordMs = 2000;
    static constexpr int NextRecordMs = 10000;

    DownloadSession(Clock &clock, Prompter &prompter, QString appDir, QObject *parent = nullptr);

    QTimer &watchdog() { return m_watchdog; }
    int progress() const { return m_progress; }
    QString targetFile() const { return m_targetFile; }

    // Back to the state at start: the watchdog off, waiting FirstRecordMs.
    void resetWatchdog();
    // Download text began to arrive.
    void await();
    // The first record or end mark: the file <ddMMhhmm>.idc is started.
    void begin();
    // One record (the text up to its "E"); a text too short to be a record only moves the bar.
    void record(const QString &text);
    // "***": the file is put in place and the user told.
    void end();
    // The watchdog's tick: the download is given up, its file dropped, the user told.
    void giveUp();
    // The user's cancel: the same clean-up as the watchdog's, at once and without the failure box.
    void cancel();
    // Records written to the last file put in place.
    int savedCount() const { return m_savedCount; }

signals:
    void progressChanged(int value);
    void progressVisible(bool visible);
    void busy(bool on);
    void saved(const QString &path);
    // The end mark came (whether the file could be written or not).
    void finished();
    // The watchdog fired: the download is given up and its file dropped.
    void timedOut();
    // The user cancelled; the file is dropped as for timedOut.
    void cancelled();

private:
    void setProgress(int value);
    void cleanUp();

    Clock &m_clock;
    Prompter &m_prompter;
    QString m_appDir;
    DownloadFile m_file;
    QTimer m_watchdog;
    QString m_targetFile;
    int m_progress = 1;
    int m_savedCount = 0;
};
