#include "calllog/DailyLog.h"

#include "calllog/CallLogMessages.h"
#include "calllog/CallLogReader.h"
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
    return fileOf(m_clock.now());
}

QString DailyLog::fileOf(const QDateTime &when) const
{
    return programFile(m_appDir, QStringLiteral("log") + auxD1(when).DayStamp + QStringLiteral(".idc"));
}

QByteArray DailyLog::lastLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    constexpr qint64 MaxLine = 4096;
    if (!file.seek(qMax<qint64>(0, file.size() - MaxLine)))
        return {};
    const QByteArray tail = file.readAll();
    // Only a whole line counts: a torn one is ended, not ordered.
    if (!tail.endsWith('\n'))
        return {};
    return tail.sliced(tail.lastIndexOf('\n', tail.size() - 2) + 1);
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

bool DailyLog::insertInTimeOrder(const QString &path, const QByteArray &line, const QString &time)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        m_error = CallLogMessages::LogWriteFailed.arg(QFileInfo(path).fileName(), in.errorString());
        return false;
    }
    QByteArray bytes = in.readAll();
    in.close();
    bytes += endOfTornLine(path);
    // Lines end in CR LF; the place is after the last line that is not later than this call.
    qsizetype at = bytes.size();
    while (at > 0) {
        const qsizetype start = bytes.lastIndexOf('\n', at - 2) + 1;
        const QList<CallLogRecord> records = CallLogReader::parse(bytes.sliced(start, at - start));
        if (records.isEmpty() || records.constFirst().time <= time)
            break;
        at = start;
    }
    bytes.insert(at, line);
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush() && out.commit())
        return true;
    m_error = CallLogMessages::LogWriteFailed.arg(QFileInfo(path).fileName(), out.errorString());
    out.cancelWriting();
    return false;
}

bool DailyLog::appendToDailyLog(const QString &path, const QByteArray &line, const QString &time, bool late)
{
    // A live call is appended, as it always was. One brought late by the office network, earlier
    // than the file's last line, is put in its place, so the day reads in time order.
    if (const QList<CallLogRecord> last
        = late ? CallLogReader::parse(lastLine(path)) : QList<CallLogRecord>();
        !last.isEmpty() && last.constFirst().time > time)
        return insertInTimeOrder(path, line, time);
    QFile file(path);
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
    return append(record, m_clock.now());
}

bool DailyLog::append(const CallLogRecord &record, const QDateTime &when)
{
    m_error.clear();
    const QByteArray line = record.toLine();
    const QDateTime now = m_clock.now();
    const bool late = when.isValid() && when.secsTo(now) > LateAfterSecs;
    const bool logged = appendToDailyLog(fileOf(when.isValid() ? when : now), line, record.time, late);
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
