/*
 * Runs one memory download from the dispatcher's events: await starts the watchdog, begin names
 * the file from the current time, each record moves the bar and appends a parsed record, and end
 * finishes the file and reports the outcome. The watchdog waits FirstRecordMs until the first
 * record and NextRecordMs after it. Its timeout runs giveUp, which shares cleanUp with cancel to
 * drop the file and reset the bar.
 */
#include "device/DownloadSession.h"

#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/TimeStamps.h"
#include "device/DeviceMessages.h"
#include "device/DownloadRecord.h"

#include <QDir>

DownloadSession::DownloadSession(Clock &clock, Prompter &prompter, QString appDir, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_prompter(prompter)
    , m_appDir(std::move(appDir))
{
    m_watchdog.setObjectName(QStringLiteral("TimerDown"));
    m_watchdog.setInterval(FirstRecordMs);
    connect(&m_watchdog, &QTimer::timeout, this, &DownloadSession::giveUp);
}

void DownloadSession::resetWatchdog()
{
    m_watchdog.stop();
    m_watchdog.setInterval(FirstRecordMs);
}

void DownloadSession::await()
{
    if (!m_watchdog.isActive())
        m_watchdog.start();
}

void DownloadSession::begin()
{
    m_progress = 1;
    emit busy(true);
    m_targetFile = auxD1(m_clock.now()).TimeStamp + QStringLiteral(".idc");
    m_file.begin(m_appDir, m_targetFile);
}

void DownloadSession::record(const QString &text)
{
    // The longer wait is set before the restart at the end, so each record gives the device
    // NextRecordMs to send the next one.
    m_watchdog.setInterval(NextRecordMs);
    m_watchdog.stop();
    emit progressVisible(true);
    // The bar climbs by 4 and wraps: from 799, next would be 803, so it goes back to 3.
    int next = m_progress + 4;
    if (next > 801)
        next = 3;
    setProgress(next);
    // Short texts are skipped before parsing; parseDownloadRecord rejects the same lengths by
    // itself.
    if (text.size() > 21) {
        if (const auto parsed = parseDownloadRecord(text))
            m_file.append(*parsed);
    }
    m_watchdog.start();
}

void DownloadSession::end()
{
    m_watchdog.setInterval(NextRecordMs);
    m_watchdog.stop();
    const bool written = m_file.finish();
    emit busy(false);
    // The bar has done its job: the status bar tells the outcome.
    emit progressVisible(false);
    // A failed write counts zero saved records, so savedCount reports nothing for a file that was
    // not put in place.
    m_savedCount = written ? m_file.recordCount() : 0;
    if (written) {
        m_prompter.notify(DeviceMessages::DownloadDone + m_targetFile, Prompter::Icon::None);
        emit saved(QDir(m_appDir).filePath(m_targetFile));
    } else {
        m_prompter.notify(DeviceMessages::DownloadNotSaved.arg(m_targetFile, m_file.errorString()),
            Prompter::Icon::Exclamation);
    }
    setProgress(1);
    emit finished();
}

void DownloadSession::giveUp()
{
    cleanUp();
    m_prompter.notify(DeviceMessages::CommFailure, Prompter::Icon::Exclamation);
    emit timedOut();
}

void DownloadSession::cancel()
{
    cleanUp();
    emit cancelled();
}

void DownloadSession::cleanUp()
{
    emit busy(false);
    m_watchdog.stop();
    m_file.discard();
    setProgress(1);
    emit progressVisible(false);
}

void DownloadSession::setProgress(int value)
{
    m_progress = value;
    emit progressChanged(value);
}
