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

QByteArray DailyLog::endOfTornLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    // Only the last line matters; a line longer than this is junk whatever is added to it.
    constexpr qint64 MaxLine = 64 * 1024;
    const qint64 from = qMax<qint64>(0, file.size() - MaxLine);
    if (!file.seek(from))
        return {};
    const QByteArray tail = file.readAll();
    if (tail.isEmpty() || tail.endsWith('\n'))
        return {};
    if (tail.endsWith('\r'))
        return "\n";
    const QByteArrayView line = QByteArrayView(tail).sliced(tail.lastIndexOf('\n') + 1);
    // Fields are read nine at a time across line ends: a torn line of five fields would take
    // four from the next call. It gets its missing fields, empty, so it reads as a row alone.
    int fields = 1;
    bool quoted = false, fieldStart = true;
    for (char c : line) {
        if (quoted) {
            quoted = c != '"';
        } else if (c == ',') {
            ++fields;
            fieldStart = true;
        } else if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c != ' ') {
            fieldStart = false;
        }
    }
    QByteArray end = quoted ? QByteArray("\"") : QByteArray();
    for (int f = fields; f < CallLogRecord::FieldCount; ++f)
        end += ",\"\"";
    return end + "\r\n";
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
    // A line torn by a power cut or a crash has no line end: ended first, so that this call
    // does not read as the rest of it.
    const QByteArray bytes = endOfTornLine(file.fileName()) + line;
    if (file.write(bytes) == bytes.size())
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
