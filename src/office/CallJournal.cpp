#include "office/CallJournal.h"

#include "common/ProgramDir.h"
#include "office/LineFile.h"

#include <algorithm>

namespace {

QByteArray lineOf(const CallJournal::Entry &e)
{
    return e.series.toUtf8() + '\t' + QByteArray::number(e.sequence) + '\t' + QByteArray::number(e.msecs)
        + '\t' + e.payload + '\n';
}

} // namespace

CallJournal::CallJournal(QString appDir, int days)
    : m_path(programFile(appDir, FileName))
    , m_days(qMax(1, days))
{
}

bool CallJournal::load(qint64 nowMs)
{
    m_entries.clear();
    m_error.clear();
    const auto contents = LineFile::read(m_path, &m_error);
    if (!contents)
        return false;
    const qint64 oldest = nowMs - m_days * DayMs;
    for (const QByteArray &line : contents->lines) {
        const QList<QByteArray> f = line.split('\t');
        bool seqOk = false, msOk = false;
        Entry e {QString::fromUtf8(f.value(0)), f.value(1).toULongLong(&seqOk), f.value(2).toLongLong(&msOk),
            f.value(3)};
        if (f.size() != 4 || !seqOk || !msOk || e.series.isEmpty() || e.msecs < oldest)
            continue;
        m_entries.push_back(std::move(e));
    }
    // Cut back at once when it holds old calls or a torn line, so it never grows past the kept days.
    if (contents->torn || qsizetype(m_entries.size()) < contents->lines.size())
        return rewrite();
    return true;
}

bool CallJournal::append(const Entry &entry)
{
    m_error.clear();
    // Once a day past the kept days, the file is cut back to them.
    if (!m_entries.empty() && m_entries.front().msecs < entry.msecs - (m_days + 1) * DayMs) {
        dropOlderThan(entry.msecs - m_days * DayMs);
        m_entries.push_back(entry);
        return rewrite();
    }
    m_entries.push_back(entry);
    // Not synced: the outbox holds the call until the broker has it; this copy only serves desks
    // that missed it later.
    return LineFile::append(m_path, lineOf(entry), false, &m_error);
}

void CallJournal::dropOlderThan(qint64 msecs)
{
    while (!m_entries.empty() && m_entries.front().msecs < msecs)
        m_entries.pop_front();
}

bool CallJournal::rewrite()
{
    QByteArray bytes;
    for (const Entry &e : m_entries)
        bytes += lineOf(e);
    return LineFile::replace(m_path, bytes, &m_error);
}

CallJournal::Selection CallJournal::select(
    const QHash<QString, quint64> &have, qint64 spanMs, int maxCalls) const
{
    Selection out;
    qint64 until = 0;
    for (const Entry &e : m_entries) {
        const auto held = have.constFind(e.series);
        if (held != have.cend() && e.sequence <= held.value())
            continue;
        if (out.payloads.isEmpty())
            until = e.msecs + spanMs;
        if (e.msecs > until || out.payloads.size() >= maxCalls) {
            out.more = true;
            break;
        }
        out.payloads.append(e.payload);
    }
    return out;
}

CallJournal::Selection CallJournal::selectLast(const QHash<QString, quint64> &have, int count) const
{
    Selection out;
    for (auto it = m_entries.crbegin(); it != m_entries.crend() && out.payloads.size() < count; ++it) {
        const auto held = have.constFind(it->series);
        if (held == have.cend() || it->sequence > held.value())
            out.payloads.append(it->payload);
    }
    std::reverse(out.payloads.begin(), out.payloads.end());
    return out;
}

QList<QByteArray> CallJournal::callsOf(const QString &number, int count) const
{
    // The messages are the station's own compact JSON: the key and its value stand together.
    const QByteArray needle = "\"number\":\"" + number.toUtf8() + '"';
    QList<QByteArray> out;
    for (auto it = m_entries.crbegin(); it != m_entries.crend() && out.size() < count; ++it) {
        if (it->payload.contains(needle))
            out.append(it->payload);
    }
    return out;
}
