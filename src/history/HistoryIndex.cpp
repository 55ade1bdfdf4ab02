// The history of every call file in the program folder: its calls, their lookups, and the
// start and end of a load on a worker.
#include "history/HistoryIndex.h"

#include "common/Cp1252.h"
#include "common/TimeStamps.h"
#include "history/BackgroundQuery.h"
#include "history/CallRecordReader.h"
#include "history/HistoryMessages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "history/HistoryFields.h"

using namespace HistoryFields;

namespace {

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

} // namespace

HistoryIndex::HistoryIndex(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &HistoryIndex::takeLoad);
}

HistoryIndex::~HistoryIndex()
{
    cancelLoad();
}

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
    return !m_loading && !m_dir.isEmpty() && marksOf(m_dir, m_today) != m_marks;
}

void HistoryIndex::keepLiveNotLoaded(
    const HistoryCalls::Table &live, const std::function<bool(const HistoryCalls::Row &)> &check)
{
    // Found through the number's key, so the window's thread never goes over every loaded call;
    // only numbers without digits, which have no key, are looked for row by row.
    std::vector<bool> withoutDigits;
    const auto same = [](const HistoryCalls::Row &a, const HistoryCalls::Row &b) {
        return a.day == b.day && a.minutes == b.minutes && a.line == b.line && a.received == b.received;
    };
    const auto loaded = [&](std::uint32_t key, const HistoryCalls::Row &r) {
        if (!m_loaded)
            return false;
        if (key != 0) {
            const auto range = std::equal_range(m_byKey.begin(), m_byKey.end(), KeyedRow {key, 0},
                [](const KeyedRow &a, const KeyedRow &b) { return a.key < b.key; });
            return std::any_of(
                range.first, range.second, [&](const KeyedRow &k) { return same(m_loaded->rows[k.row], r); });
        }
        if (withoutDigits.empty()) {
            withoutDigits.reserve(std::size_t(m_loaded->numbers.size()));
            for (const QString &number : m_loaded->numbers)
                withoutDigits.push_back(keyOf(number) == 0);
        }
        return std::any_of(m_loaded->rows.begin(), m_loaded->rows.end(),
            [&](const HistoryCalls::Row &l) { return withoutDigits[l.number] && same(l, r); });
    };
    for (const HistoryCalls::Row &r : live.rows) {
        const QString &number = live.numbers[r.number];
        if (!check(r) || !loaded(keyOf(number), r))
            addRow(r, number, live.names[r.name]);
    }
}

void HistoryIndex::reload(const QDate &today)
{
    if (m_dir.isEmpty() || m_loading)
        return;
    const std::shared_ptr<const HistoryCalls::Table> live = m_live;
    load(m_dir, today);
    // A live call is normally in today's daily log by now; one that is not stays.
    if (live)
        keepLiveNotLoaded(*live, [](const HistoryCalls::Row &) { return true; });
}

void HistoryIndex::reset(const QString &dir, const QDate &today)
{
    cancelLoad();
    m_dir = dir;
    m_today = today;
    m_marks.clear();
    m_loaded.reset();
    m_live.reset();
    m_byKey.clear();
    m_liveKeys.clear();
    m_filesRead = m_foreignFiles = 0;
    m_skipped = {};
}

void HistoryIndex::load(const QString &dir, const QDate &today)
{
    reset(dir, today);
    install(build(dir, today, -1, nullptr));
}

void HistoryIndex::startLoad(const QString &dir, const QDate &today)
{
    reset(dir, today);
    // No call can be logged before this returns: what today's log holds now is all the worker
    // reads of it.
    const QFileInfo todayLog(
        QDir(dir).filePath(QStringLiteral("log%1.idc").arg(today.toString(QStringLiteral("MMdd")))));
    const qint64 todayLimit = todayLog.exists() ? todayLog.size() : 0;

    m_loading = true;
    m_result = std::make_shared<Content>();
    m_stop = std::make_shared<std::atomic<bool>>(false);
    BackgroundQuery::runOnPool(
        m_watcher, [result = m_result, stop = m_stop, hook = m_beforeWorkerReads, dir, today, todayLimit] {
            if (hook)
                hook();
            *result = build(dir, today, todayLimit, stop.get());
        });
}

void HistoryIndex::cancelLoad()
{
    if (!m_loading)
        return;
    m_stop->store(true);
    m_watcher.waitForFinished();
    m_loading = false;
    m_result.reset();
}

void HistoryIndex::waitUntilLoaded()
{
    if (!m_loading)
        return;
    m_watcher.waitForFinished();
    takeLoad();
}

void HistoryIndex::takeLoad()
{
    if (!m_loading)
        return;
    m_loading = false;
    const std::shared_ptr<Content> result = std::exchange(m_result, {});
    const std::shared_ptr<const HistoryCalls::Table> live = std::exchange(m_live, {});
    m_liveKeys.clear();
    install(std::move(*result));
    // Today's calls added meanwhile are past the part of today's log that was read; a call of
    // another day may be in its file already.
    if (live) {
        const auto today = std::int32_t(m_today.toJulianDay());
        keepLiveNotLoaded(*live, [today](const HistoryCalls::Row &r) { return r.day != today; });
    }
    emit loaded();
}

void HistoryIndex::install(Content content)
{
    m_loaded = std::move(content.loaded);
    m_byKey = std::move(content.byKey);
    m_marks = std::move(content.marks);
    m_filesRead = content.filesRead;
    m_foreignFiles = content.foreignFiles;
    m_skipped = content.skipped;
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
