#include "history/HistoryIndex.h"

#include "common/Cp1252.h"
#include "common/TimeStamps.h"
#include "history/CallRecordReader.h"
#include "history/HistoryMessages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// The latest date of that month and day on or before notAfter; 29 Feb waits for the last leap
// year, and four years back always reach one.
QDate latestOnOrBefore(int month, int day, const QDate &notAfter)
{
    for (int year = notAfter.year(); year >= notAfter.year() - 4; --year) {
        const QDate d(year, month, day);
        if (d.isValid() && d <= notAfter)
            return d;
    }
    return {};
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
};

} // namespace

// Collects the rows of a load with their texts numbered once each.
class HistoryIndex::Builder
{
public:
    HistoryCalls::Table table;
    std::vector<std::uint32_t> numberKeys; // key of each distinct number
    std::size_t dailyRows = 0; // rows before this came from daily logs, the rest from downloads

    std::uint32_t number(QByteArrayView bytes) { return intern(m_numbers, table.numbers, bytes, true); }
    std::uint32_t name(QByteArrayView bytes) { return intern(m_names, table.names, bytes, false); }

private:
    using Pool = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

    std::uint32_t intern(Pool &pool, QList<QString> &texts, QByteArrayView bytes, bool isNumber)
    {
        const std::string_view view(bytes.data(), std::size_t(bytes.size()));
        if (const auto it = pool.find(view); it != pool.end())
            return it->second;
        const auto id = std::uint32_t(texts.size());
        pool.emplace(std::string(view), id);
        texts.append(Cp1252::decode(bytes));
        if (isNumber)
            numberKeys.push_back(keyOf(bytes));
        return id;
    }

    Pool m_numbers;
    Pool m_names;
};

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
    return latestOnOrBefore(m.captured(1).toInt(), m.captured(2).toInt(), today);
}

QDate HistoryIndex::dayOfDownload(const QString &fileName, const QDate &today)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d\\d)(\\d\\d)(\\d\\d)(\\d\\d)\\.idc$"));
    const auto m = pattern.match(fileName);
    if (!m.hasMatch() || m.captured(3).toInt() > 23 || m.captured(4).toInt() > 59)
        return {};
    return latestOnOrBefore(m.captured(2).toInt(), m.captured(1).toInt(), today);
}

QDate HistoryIndex::dayOfDateField(QByteArrayView date, const QDate &notAfter)
{
    if (date.size() != 6 || date[2] != '-' || !isDigit(date[0]) || !isDigit(date[1]))
        return {};
    const int day = (date[0] - '0') * 10 + (date[1] - '0');
    const QString month = Cp1252::decode(date.sliced(3));
    for (int m = 1; m <= 12; ++m) {
        if (MonthAbbrev(QString::number(m)) == month)
            return latestOnOrBefore(m, day, notAfter);
    }
    return {};
}

void HistoryIndex::readFile(const QString &path, std::int32_t day, bool download, Builder &builder)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ++m_skipped.unreadableFiles;
        return;
    }
    ++m_filesRead;
    const QDate fileDay = QDate::fromJulianDay(day);
    const std::size_t before = builder.table.rows.size();
    CallRecordReader reader;
    reader.read(&file, [&](const CallRecordReader::Fields &f) {
        const bool direction = f[0].size() == 1 && (f[0][0] == 'R' || f[0][0] == 'E');
        const int minutes = minutesOf(f[6]);
        HistoryCalls::Row row {day, 0, 0, 0, 0, 0};
        if (download && minutes >= 0) {
            const QDate callDay = dayOfDateField(f[5], fileDay);
            row.day = callDay.isValid() ? std::int32_t(callDay.toJulianDay()) : -1;
        }
        if (!direction || minutes < 0 || row.day < 0) {
            ++m_skipped.damagedLines;
            return;
        }
        row.minutes = std::uint16_t(minutes);
        row.line = std::uint8_t(lineOf(f[1]));
        row.received = f[0][0] == 'R';
        row.number = builder.number(f[4]);
        row.name = builder.name(f[8]);
        builder.table.rows.push_back(row);
    });
    m_skipped.damagedLines += reader.damaged();
    if (builder.table.rows.size() == before && file.size() > 0)
        ++m_skipped.filesWithoutCalls;
}

std::vector<HistoryIndex::FileMark> HistoryIndex::marksOf(const QString &dir, const QDate &today)
{
    std::vector<FileMark> marks;
    const QFileInfoList files
        = QDir(dir).entryInfoList({QStringLiteral("*.idc")}, QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (dayOfFile(name, today).isValid())
            marks.push_back({name});
        else if (dayOfDownload(name, today).isValid())
            marks.push_back({name, file.size(), file.lastModified().toMSecsSinceEpoch()});
    }
    return marks;
}

bool HistoryIndex::folderChanged() const
{
    return !m_dir.isEmpty() && marksOf(m_dir, m_today) != m_marks;
}

void HistoryIndex::reload(const QDate &today)
{
    if (m_dir.isEmpty())
        return;
    const std::shared_ptr<const HistoryCalls::Table> live = m_live;
    load(m_dir, today);
    if (!live)
        return;
    // A live call is normally in today's daily log by now; one that is not stays.
    auto signature = [](std::uint32_t key, const HistoryCalls::Row &r) {
        return (std::uint64_t(key) << 32) ^ (std::uint64_t(std::uint32_t(r.day)) << 19)
            ^ (std::uint64_t(r.minutes) << 8) ^ (std::uint64_t(r.line) << 1) ^ r.received;
    };
    std::unordered_set<std::uint64_t> seen;
    if (m_loaded) {
        std::vector<std::uint32_t> keys;
        keys.reserve(std::size_t(m_loaded->numbers.size()));
        for (const QString &number : m_loaded->numbers)
            keys.push_back(keyOf(number));
        seen.reserve(m_loaded->rows.size());
        for (const HistoryCalls::Row &r : m_loaded->rows)
            seen.insert(signature(keys[r.number], r));
    }
    for (const HistoryCalls::Row &r : live->rows) {
        const QString &number = live->numbers[r.number];
        if (!seen.contains(signature(keyOf(number), r)))
            addRow(r, number, live->names[r.name]);
    }
}

void HistoryIndex::load(const QString &dir, const QDate &today)
{
    m_dir = dir;
    m_today = today;
    m_marks = marksOf(dir, today);
    m_loaded.reset();
    m_live.reset();
    m_byKey.clear();
    m_liveKeys.clear();
    m_filesRead = m_foreignFiles = 0;
    m_skipped = {};

    // QDir::System lists a link whose target is gone: it is a file that cannot be read.
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.idc")}, QDir::Files | QDir::System);
    // Oldest first, daily logs before downloads.
    std::vector<std::pair<std::int32_t, QString>> logs;
    std::vector<std::pair<std::int32_t, QString>> downloads;
    for (const QString &name : names) {
        if (const QDate day = dayOfFile(name, today); day.isValid())
            logs.emplace_back(std::int32_t(day.toJulianDay()), name);
        else if (const QDate at = dayOfDownload(name, today); at.isValid())
            downloads.emplace_back(std::int32_t(at.toJulianDay()), name);
        else if (name.startsWith(QLatin1String("log")))
            ++m_foreignFiles;
    }
    std::sort(logs.begin(), logs.end());
    std::sort(downloads.begin(), downloads.end());

    Builder builder;
    for (const auto &[day, name] : logs)
        readFile(QDir(dir).filePath(name), day, false, builder);
    builder.dailyRows = builder.table.rows.size();
    for (const auto &[day, name] : downloads)
        readFile(QDir(dir).filePath(name), day, true, builder);

    auto &rows = builder.table.rows;
    if (rows.size() > builder.dailyRows) {
        // A download repeats the calls the program saw live, and a memory not erased is
        // downloaded again: a call of the same number, day, minute, line and direction counts once.
        auto signature = [&](const HistoryCalls::Row &r) {
            return (std::uint64_t(builder.numberKeys[r.number]) << 32)
                ^ (std::uint64_t(std::uint32_t(r.day)) << 19) ^ (std::uint64_t(r.minutes) << 8)
                ^ (std::uint64_t(r.line) << 1) ^ r.received;
        };
        std::unordered_set<std::uint64_t> seen;
        seen.reserve(rows.size());
        for (std::size_t i = 0; i < builder.dailyRows; ++i)
            seen.insert(signature(rows[i]));
        std::size_t kept = builder.dailyRows;
        for (std::size_t i = builder.dailyRows; i < rows.size(); ++i) {
            if (seen.insert(signature(rows[i])).second)
                rows[kept++] = rows[i];
            else
                ++m_skipped.repeatedCalls;
        }
        rows.resize(kept);
    }
    // Oldest first. A daily log's calls keep the order they were logged in (it is the order of
    // time unless the clock was put back); a download's calls go among them by day and time.
    const auto earlier = [](const HistoryCalls::Row &a, const HistoryCalls::Row &b) {
        return a.day != b.day ? a.day < b.day : a.minutes < b.minutes;
    };
    if (rows.size() > builder.dailyRows) {
        std::stable_sort(rows.begin() + std::ptrdiff_t(builder.dailyRows), rows.end(), earlier);
        std::vector<HistoryCalls::Row> merged;
        merged.reserve(rows.size());
        auto daily = rows.begin();
        const auto dailyEnd = rows.begin() + std::ptrdiff_t(builder.dailyRows);
        auto downloaded = dailyEnd;
        while (daily != dailyEnd || downloaded != rows.end()) {
            if (downloaded != rows.end() && (daily == dailyEnd || earlier(*downloaded, *daily)))
                merged.push_back(*downloaded++);
            else
                merged.push_back(*daily++);
        }
        rows = std::move(merged);
    }
    rows.shrink_to_fit();

    builder.table.foldedNames.reserve(builder.table.names.size());
    for (const QString &name : std::as_const(builder.table.names))
        builder.table.foldedNames.append(HistoryCalls::fold(name));

    m_byKey.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint32_t key = builder.numberKeys[rows[i].number];
        if (key != 0) // a call without a number has no history to find
            m_byKey.push_back({key, std::uint32_t(i)});
    }
    std::sort(m_byKey.begin(), m_byKey.end(), [](const KeyedRow &a, const KeyedRow &b) {
        return (std::uint64_t(a.key) << 32 | a.row) < (std::uint64_t(b.key) << 32 | b.row);
    });
    m_byKey.shrink_to_fit();
    m_loaded = std::make_shared<const HistoryCalls::Table>(std::move(builder.table));
}

void HistoryIndex::add(const CallLogRecord &record, const QDate &day)
{
    const int minutes = minutesOf(QByteArrayView(record.time.toLatin1()));
    if (minutes < 0 || !day.isValid())
        return;
    HistoryCalls::Row row {};
    row.day = std::int32_t(day.toJulianDay());
    row.minutes = std::uint16_t(minutes);
    row.line = std::uint8_t(lineOf(QByteArrayView(record.line.toLatin1())));
    row.received = record.direction != u"E";
    addRow(row, record.number, record.name);
}

void HistoryIndex::addRow(HistoryCalls::Row row, const QString &number, const QString &name)
{
    // The live table is copied for each call so that a snapshot taken before stays as it was;
    // it holds only the calls of this run.
    auto table
        = m_live ? std::make_shared<HistoryCalls::Table>(*m_live) : std::make_shared<HistoryCalls::Table>();
    row.number = std::uint32_t(table->numbers.size());
    row.name = std::uint32_t(table->names.size());
    table->numbers.append(number);
    table->names.append(name);
    table->foldedNames.append(HistoryCalls::fold(name));
    table->rows.push_back(row);
    m_live = std::move(table);
    m_liveKeys.push_back(keyOf(number));
}

std::size_t HistoryIndex::size() const
{
    return (m_loaded ? m_loaded->rows.size() : 0) + (m_live ? m_live->rows.size() : 0);
}

HistoryIndex::Call HistoryIndex::toCall(const HistoryCalls::Row &r)
{
    return Call {QDate::fromJulianDay(r.day), r.minutes, r.line, r.received != 0};
}

QList<HistoryIndex::Call> HistoryIndex::last(const QString &number, int limit) const
{
    QList<Call> out;
    const std::uint32_t key = keyOf(number);
    if (key == 0 || limit <= 0)
        return out;
    for (std::size_t i = m_liveKeys.size(); i > 0 && out.size() < limit; --i) {
        if (m_liveKeys[i - 1] == key)
            out.append(toCall(m_live->rows[i - 1]));
    }
    const auto range = std::equal_range(m_byKey.begin(), m_byKey.end(), KeyedRow {key, 0},
        [](const KeyedRow &a, const KeyedRow &b) { return a.key < b.key; });
    for (auto it = range.second; it != range.first && out.size() < limit;) {
        --it;
        out.append(toCall(m_loaded->rows[it->row]));
    }
    // By the day the calls were made, not when they arrived: a desk gets a day-old call from the
    // office network after today's. Within a day they stay in the logs' order.
    std::stable_sort(out.begin(), out.end(), [](const Call &a, const Call &b) { return a.day > b.day; });
    return out;
}

QString HistoryIndex::skippedText() const
{
    QStringList parts;
    if (m_skipped.damagedLines > 0)
        parts.append(HistoryMessages::SkippedDamaged.arg(m_skipped.damagedLines));
    if (m_skipped.unreadableFiles > 0)
        parts.append(HistoryMessages::SkippedUnreadable.arg(m_skipped.unreadableFiles));
    if (m_skipped.filesWithoutCalls > 0)
        parts.append(HistoryMessages::SkippedWithoutCalls.arg(m_skipped.filesWithoutCalls));
    if (m_skipped.repeatedCalls > 0)
        parts.append(HistoryMessages::SkippedRepeated.arg(m_skipped.repeatedCalls));
    return parts.isEmpty() ? HistoryMessages::NothingSkipped
                           : HistoryMessages::SkippedIntro.arg(parts.join(QStringLiteral(", ")));
}
