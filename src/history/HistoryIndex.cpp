#include "history/HistoryIndex.h"

#include "calllog/CallLogReader.h"
#include "common/TimeStamps.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "hh:mm" -> minutes of the day, -1 when it is not a time.
int minutesOf(QByteArrayView t)
{
    if (t.size() != 5 || t[2] != ':' || !isDigit(t[0]) || !isDigit(t[1]) || !isDigit(t[3]) || !isDigit(t[4]))
        return -1;
    const int h = (t[0] - '0') * 10 + (t[1] - '0');
    const int m = (t[3] - '0') * 10 + (t[4] - '0');
    return h < 24 && m < 60 ? h * 60 + m : -1;
}

int lineOf(QByteArrayView t)
{
    int value = 0;
    for (char c : t) {
        if (!isDigit(c) || value > 25)
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QString HistoryIndex::Call::dateText() const
{
    return callDate(day.startOfDay());
}

QString HistoryIndex::Call::timeText() const
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::uint32_t HistoryIndex::keyOf(QByteArrayView number)
{
    // Up to 8 digits fit in 27 bits; their count above them keeps "0123" apart from "123".
    std::uint32_t value = 0;
    std::uint32_t scale = 1;
    std::uint32_t count = 0;
    for (qsizetype i = number.size() - 1; i >= 0 && count < 8; --i) {
        const char c = number[i];
        if (!isDigit(c))
            continue;
        value += std::uint32_t(c - '0') * scale;
        scale *= 10;
        ++count;
    }
    return count == 0 ? 0 : (count << 27) | value;
}

std::uint32_t HistoryIndex::keyOf(const QString &number)
{
    return keyOf(QByteArrayView(number.toLatin1()));
}

QDate HistoryIndex::dayOfFile(const QString &fileName, const QDate &today)
{
    static const QRegularExpression pattern(QStringLiteral("^log(\\d\\d)(\\d\\d)\\.idc$"));
    const auto m = pattern.match(fileName);
    if (!m.hasMatch())
        return {};
    const int month = m.captured(1).toInt();
    const int day = m.captured(2).toInt();
    // 29 Feb waits for the last leap year; four years back always reach one.
    for (int year = today.year(); year >= today.year() - 4; --year) {
        const QDate d(year, month, day);
        if (d.isValid() && d <= today)
            return d;
    }
    return {};
}

bool HistoryIndex::parseEntry(const std::array<QByteArrayView, 9> &f, Entry &e)
{
    if (f[0].size() != 1 || (f[0][0] != 'R' && f[0][0] != 'E'))
        return false;
    const int minutes = minutesOf(f[6]);
    if (minutes < 0)
        return false;
    e.key = keyOf(f[4]);
    e.minutes = std::uint16_t(minutes);
    e.line = std::uint8_t(lineOf(f[1]));
    e.received = f[0][0] == 'R';
    return true;
}

void HistoryIndex::readFile(const QString &path, std::int32_t day, std::vector<Entry> &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ++m_foreignFiles;
        return;
    }
    ++m_filesRead;
    CallLogReader reader(&file);
    std::array<QByteArrayView, CallLogReader::FieldCount> fields;
    for (;;) {
        const int n = reader.readFields(fields);
        if (n == 0)
            break;
        Entry e {};
        if (n != CallLogReader::FieldCount || !parseEntry(fields, e)) {
            ++m_damagedLines;
            continue;
        }
        if (e.key == 0)
            continue; // a call without a number has no history to find
        e.day = day;
        e.seq = m_seq++;
        out.push_back(e);
    }
}

void HistoryIndex::load(const QString &dir, const QDate &today)
{
    m_loaded.clear();
    m_added.clear();
    m_seq = 0;
    m_filesRead = m_foreignFiles = m_damagedLines = 0;
    const QStringList names = QDir(dir).entryList({QStringLiteral("log*.idc")}, QDir::Files);
    // Oldest day first, so that the order of reading is the order of logging.
    std::vector<std::pair<std::int32_t, QString>> days;
    for (const QString &name : names) {
        const QDate day = dayOfFile(name, today);
        if (day.isValid())
            days.emplace_back(std::int32_t(day.toJulianDay()), name);
        else
            ++m_foreignFiles;
    }
    std::sort(days.begin(), days.end());
    std::vector<Entry> entries;
    for (const auto &[day, name] : days)
        readFile(QDir(dir).filePath(name), day, entries);
    // seq grows with the day: one compare of key and seq orders by number, then by time of logging.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return (std::uint64_t(a.key) << 32 | a.seq) < (std::uint64_t(b.key) << 32 | b.seq);
    });
    entries.shrink_to_fit();
    m_loaded = std::move(entries);
}

void HistoryIndex::add(const CallLogRecord &record, const QDate &day)
{
    const QByteArray number = record.number.toLatin1();
    const QByteArray time = record.time.toLatin1();
    const QByteArray line = record.line.toLatin1();
    Entry e {};
    e.key = keyOf(QByteArrayView(number));
    const int minutes = minutesOf(time);
    if (e.key == 0 || minutes < 0)
        return;
    e.day = std::int32_t(day.toJulianDay());
    e.seq = m_seq++;
    e.minutes = std::uint16_t(minutes);
    e.line = std::uint8_t(lineOf(line));
    e.received = record.direction != u"E";
    m_added.push_back(e);
}

HistoryIndex::Call HistoryIndex::toCall(const Entry &e)
{
    return Call {QDate::fromJulianDay(e.day), e.minutes, e.line, e.received != 0};
}

QList<HistoryIndex::Call> HistoryIndex::last(const QString &number, int limit) const
{
    QList<Call> out;
    const std::uint32_t key = keyOf(number);
    if (key == 0 || limit <= 0)
        return out;
    for (auto it = m_added.rbegin(); it != m_added.rend() && out.size() < limit; ++it) {
        if (it->key == key)
            out.append(toCall(*it));
    }
    const auto range = std::equal_range(m_loaded.begin(), m_loaded.end(), Entry {key, 0, 0, 0, 0, 0},
        [](const Entry &a, const Entry &b) { return a.key < b.key; });
    for (auto it = range.second; it != range.first && out.size() < limit;) {
        --it;
        out.append(toCall(*it));
    }
    return out;
}
