/*
 * Keeps, for each series, the mark, the highest sequence and when it was last seen, in memory, and
 * mirrors each change to a tab-separated file. Changes are appended as W lines, and the whole file
 * is rewritten from memory after load and whenever appended lines pile up. load must run first: it
 * rebuilds the hash from the file, and the last valid line of each series wins. Without a path
 * every method works on memory alone.
 */
#include "office/DeskProgress.h"

#include "common/ProgramDir.h"
#include "office/CallMessage.h"
#include "office/LineFile.h"

namespace {

QByteArray seriesLine(const QString &series, const DeskProgress::Series &s)
{
    return "W\t" + series.toUtf8() + '\t' + QByteArray::number(s.mark) + '\t' + QByteArray::number(s.highest)
        + '\t' + QByteArray::number(s.seenMs) + '\n';
}

} // namespace

DeskProgress::DeskProgress(QString appDir, const QString &fileName)
    : m_path(appDir.isEmpty() ? QString() : programFile(appDir, fileName))
{
}

bool DeskProgress::load(qint64 nowMs)
{
    // Everything is reset before reading, so a failed read leaves empty state rather than a mix of
    // old and new.
    m_series.clear();
    m_installation.clear();
    m_error.clear();
    m_fileLines = 0;
    if (m_path.isEmpty())
        return true;
    const auto contents = LineFile::read(m_path, &m_error);
    if (!contents)
        return false;
    // Ten days back from nowMs is 10 × 86,400,000 = 864,000,000 ms; series last seen before that
    // are removed below.
    const qint64 oldest = nowMs - qint64(RetainDays) * 24 * 60 * 60 * 1000;
    for (const QByteArray &line : contents->lines) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 2 && f[0] == "I" && CallMessage::validToken(QString::fromUtf8(f[1]))) {
            m_installation = QString::fromUtf8(f[1]);
        } else if (f.size() == 5 && f[0] == "W" && CallMessage::validToken(QString::fromUtf8(f[1]))) {
            bool a = false, b = false, c = false;
            // A line with a number that does not parse, or with its mark above its highest, is
            // skipped, and an earlier valid line of the same series then stays in force.
            const Series s {f[2].toULongLong(&a), f[3].toULongLong(&b), f[4].toLongLong(&c)};
            if (a && b && c && s.mark <= s.highest)
                m_series.insert(QString::fromUtf8(f[1]), s);
        }
    }
    m_series.removeIf([oldest](const auto &it) { return it.value().seenMs < oldest; });
    // Rewritten at once, so the file starts compact with one line per series plus the
    // installation.
    return rewrite();
}

bool DeskProgress::setInstallation(const QString &installation)
{
    if (installation == m_installation)
        return true;
    m_installation = installation;
    return appendLine("I\t" + installation.toUtf8() + '\n');
}

bool DeskProgress::covered(const QString &series, quint64 sequence) const
{
    const auto it = m_series.constFind(series);
    // An unknown series has no mark, so none of its calls count as held.
    return it != m_series.cend() && sequence <= it->mark;
}

void DeskProgress::noteSeen(const QString &series, quint64 sequence)
{
    // operator[] creates an unknown series at mark 0 and highest 0; seenMs is not touched here,
    // only take sets it.
    Series &s = m_series[series];
    if (sequence <= s.highest)
        return;
    s.highest = sequence;
    save(series, s);
}

quint64 DeskProgress::closeGaps(const QHash<QString, quint64> &upTo)
{
    quint64 given = 0;
    for (auto it = upTo.cbegin(); it != upTo.cend(); ++it) {
        const auto s = m_series.find(it.key());
        // Series not held here, or already at or past the given value, are left alone; with mark 5
        // and upTo 9, 4 is counted and the mark becomes 9.
        if (s == m_series.end() || s->mark >= it.value())
            continue;
        // Calls above the mark that did come are not counted as given up; a rough count is what
        // the user needs, the exact one would need every id.
        given += it.value() - s->mark;
        s->mark = it.value();
        save(it.key(), *s);
    }
    return given;
}

bool DeskProgress::hasGaps() const
{
    return std::any_of(
        m_series.cbegin(), m_series.cend(), [](const Series &s) { return s.mark < s.highest; });
}

QHash<QString, quint64> DeskProgress::marks() const
{
    QHash<QString, quint64> out;
    for (auto it = m_series.cbegin(); it != m_series.cend(); ++it)
        out.insert(it.key(), it->mark);
    return out;
}

QHash<QString, quint64> DeskProgress::highest() const
{
    QHash<QString, quint64> out;
    for (auto it = m_series.cbegin(); it != m_series.cend(); ++it)
        out.insert(it.key(), it->highest);
    return out;
}

void DeskProgress::save(const QString &series, const Series &s)
{
    if (m_path.isEmpty())
        return;
    // Compacts once the counted lines exceed 4096 plus one per series; with 3 series that happens
    // when 4100 lines are counted.
    if (m_fileLines > 4096 + m_series.size())
        rewrite();
    else
        appendLine(seriesLine(series, s));
}

bool DeskProgress::appendLine(const QByteArray &line)
{
    // In memory-only mode the change counts as written.
    if (m_path.isEmpty())
        return true;
    // Not synced: a mark lost to a power cut only asks the station again, and the ids in seen.txt
    // drop what comes twice.
    if (!LineFile::append(m_path, line, false, &m_error))
        return false;
    ++m_fileLines;
    return true;
}

bool DeskProgress::rewrite()
{
    if (m_path.isEmpty())
        return true;
    QByteArray bytes;
    if (!m_installation.isEmpty())
        bytes += "I\t" + m_installation.toUtf8() + '\n';
    for (auto it = m_series.cbegin(); it != m_series.cend(); ++it)
        bytes += seriesLine(it.key(), *it);
    if (!LineFile::replace(m_path, bytes, &m_error))
        return false;
    m_fileLines = m_series.size() + 1;
    return true;
}
