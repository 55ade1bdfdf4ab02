#include "calllog/DailyLog.h"

#include "calllog/CallLogMessages.h"
#include "common/Clock.h"
#include "common/ProgramDir.h"
#include "common/TimeStamps.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

DailyLog::DailyLog(QString appDir, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_appDir(std::move(appDir))
    , m_clock(clock)
{
}

QString DailyLog::TargetFile() const
{
    return programFile(
        m_appDir, QStringLiteral("log") + auxD1(m_clock.now()).DayStamp + QStringLiteral(".idc"));
}

bool DailyLog::appendToDailyLog(const QByteArray &line)
{
    QFile file(TargetFile());
    // Unbuffered: a line the disk takes only in part is then seen at once and can be cut off;
    // with a buffer, resize() would first retry the failed flush and give up.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_error = CallLogMessages::LogWriteFailed.arg(QFileInfo(file).fileName(), file.errorString());
        return false;
    }
    const qint64 before = file.size();
    if (file.write(line) == line.size())
        return true;
    m_error = CallLogMessages::LogWriteFailed.arg(QFileInfo(file).fileName(), file.errorString());
    // A torn line would make every later record read out of step: cut it off again.
    file.resize(before);
    return false;
}

bool DailyLog::replaceTemp(const QByteArray &line)
{
    QSaveFile file(programFile(m_appDir, QStringLiteral("temp.txt")));
    // flush() checked: commit() alone would not see a failed flush and would put an empty file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(line) == line.size() && file.flush() && file.commit())
        return true;
    const QString reason = CallLogMessages::TempWriteFailed.arg(file.errorString());
    m_error = m_error.isEmpty() ? reason : m_error + QStringLiteral(" ") + reason;
    file.cancelWriting();
    return false;
}

bool DailyLog::append(const CallLogRecord &record)
{
    m_error.clear();
    const QByteArray line = record.toLine();
    const bool logged = appendToDailyLog(line);
    const bool copied = replaceTemp(line);
    const bool ok = logged && copied;
    if (!ok && !m_failing) {
        m_failing = true;
        emit failed(m_error);
    } else if (ok && m_failing) {
        m_failing = false;
        emit recovered();
    }
    return ok;
}
