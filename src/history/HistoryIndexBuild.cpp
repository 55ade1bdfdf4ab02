// One pass over the program folder's call files (daily logs and downloads) into a history
// index's content, run on a worker at start and in place on "Atualizar".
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
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "history/HistoryFields.h"

using namespace HistoryFields;

namespace {

// Texts numbered in the order they first came, kept back to back: one probe of a flat table
// and no allocation per call, for the hundreds of thousands of calls of a year.
class TextPool
{
public:
    std::uint32_t size() const { return std::uint32_t(m_starts.size() - 1); }
    QByteArrayView text(std::uint32_t id) const
    {
        return QByteArrayView(m_bytes.data() + m_starts[id], qsizetype(m_starts[id + 1] - m_starts[id]));
    }

    // The text's number; added is set when it is new.
    std::uint32_t intern(QByteArrayView bytes, bool &added)
    {
        if ((size() + 1) * 2 > m_slots.size())
            grow();
        const std::uint64_t h = hashOf(bytes);
        const auto tag = std::uint32_t(h >> 32);
        for (std::size_t i = std::size_t(h) & m_mask;; i = (i + 1) & m_mask) {
            const std::uint64_t slot = m_slots[i];
            if (slot == 0) {
                const std::uint32_t id = size();
                m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
                m_starts.push_back(std::uint32_t(m_bytes.size()));
                m_slots[i] = std::uint64_t(tag) << 32 | (id + 1);
                added = true;
                return id;
            }
            const auto id = std::uint32_t(slot) - 1;
            if (std::uint32_t(slot >> 32) == tag && text(id) == bytes) {
                added = false;
                return id;
            }
        }
    }

private:
    static std::uint64_t hashOf(QByteArrayView bytes)
    {
        std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ std::uint64_t(bytes.size());
        const char *p = bytes.data();
        qsizetype n = bytes.size();
        const auto mix = [&h](std::uint64_t w) {
            h = (h ^ w) * 0xbf58476d1ce4e5b9ULL;
            h ^= h >> 29;
        };
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
        }
        std::uint64_t w = 0;
        std::memcpy(&w, p, std::size_t(n));
        mix(w);
        h *= 0x94d049bb133111ebULL;
        return h ^ (h >> 32);
    }

    void grow()
    {
        const std::size_t capacity = m_slots.empty() ? 1024 : m_slots.size() * 2;
        m_slots.assign(capacity, 0);
        m_mask = capacity - 1;
        for (std::uint32_t id = 0; id < size(); ++id) {
            const std::uint64_t h = hashOf(text(id));
            std::size_t i = std::size_t(h) & m_mask;
            while (m_slots[i] != 0)
                i = (i + 1) & m_mask;
            m_slots[i] = (h >> 32) << 32 | (id + 1);
        }
    }

    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_starts {0};
    std::vector<std::uint64_t> m_slots; // hash's high half, then the id + 1; 0 for a free slot
    std::size_t m_mask = 0;
};

// A live or loaded call as a download's repetition of it is recognised: the same number (by
// key), day, minute, line and direction.
std::uint64_t signatureOf(std::uint32_t key, const HistoryCalls::Row &r)
{
    return (std::uint64_t(key) << 32) ^ (std::uint64_t(std::uint32_t(r.day)) << 19)
        ^ (std::uint64_t(r.minutes) << 8) ^ (std::uint64_t(r.line) << 1) ^ r.received;
}

} // namespace

// Collects the rows of a load with their texts numbered once each.
class HistoryIndex::Builder
{
public:
    std::vector<HistoryCalls::Row> rows;
    std::vector<std::uint32_t> numberKeys; // key of each distinct number
    std::size_t dailyRows = 0; // rows before this came from daily logs, the rest from downloads
    int filesRead = 0;
    Skipped skipped;

    std::uint32_t number(QByteArrayView bytes)
    {
        bool added;
        const std::uint32_t id = m_numbers.intern(bytes, added);
        if (added)
            numberKeys.push_back(keyOf(bytes));
        return id;
    }
    std::uint32_t name(QByteArrayView bytes)
    {
        bool added;
        return m_names.intern(bytes, added);
    }

    // A daily log of a gigabyte takes seconds: a load given up stops within it too.
    const std::atomic<bool> *stop = nullptr;

    void readFile(const QString &path, std::int32_t day, bool download, qint64 limit);

    // The texts, decoded once each, with the rows.
    HistoryCalls::Table table()
    {
        HistoryCalls::Table t;
        t.rows = std::move(rows);
        t.numbers.reserve(m_numbers.size());
        for (std::uint32_t i = 0; i < m_numbers.size(); ++i)
            t.numbers.append(Cp1252::decode(m_numbers.text(i)));
        t.names.reserve(m_names.size());
        t.foldedNames.reserve(m_names.size());
        for (std::uint32_t i = 0; i < m_names.size(); ++i) {
            t.names.append(Cp1252::decode(m_names.text(i)));
            t.foldedNames.append(HistoryCalls::fold(t.names.constLast()));
        }
        return t;
    }

private:
    TextPool m_numbers;
    TextPool m_names;
    CallRecordReader m_reader;
};

void HistoryIndex::Builder::readFile(const QString &path, std::int32_t day, bool download, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ++skipped.unreadableFiles;
        return;
    }
    ++filesRead;
    const QDate fileDay = QDate::fromJulianDay(day);
    const std::size_t before = rows.size();
    m_reader.read(
        &file,
        [&](const CallRecordReader::Fields &f) {
            const bool direction = f[0].size() == 1 && (f[0][0] == 'R' || f[0][0] == 'E');
            const int minutes = minutesOf(f[6]);
            HistoryCalls::Row row {day, 0, 0, 0, 0, 0};
            if (download && minutes >= 0) {
                const QDate callDay = dayOfDateField(f[5], fileDay);
                row.day = callDay.isValid() ? std::int32_t(callDay.toJulianDay()) : -1;
            }
            if (!direction || minutes < 0 || row.day < 0) {
                ++skipped.damagedLines;
                return;
            }
            row.minutes = std::uint16_t(minutes);
            row.line = std::uint8_t(lineOf(f[1]));
            row.received = f[0][0] == 'R';
            row.number = number(f[4]);
            row.name = name(f[8]);
            rows.push_back(row);
        },
        limit, stop);
    skipped.damagedLines += m_reader.damaged();
    if (rows.size() == before && (limit < 0 ? file.size() : std::min(limit, file.size())) > 0)
        ++skipped.filesWithoutCalls;
}

HistoryIndex::Content HistoryIndex::build(
    const QString &dir, const QDate &today, qint64 todayLimit, const std::atomic<bool> *stop)
{
    Content content;
    // Oldest first, daily logs before downloads. QDir::System lists a link whose target is
    // gone: it is a file that cannot be read.
    std::vector<std::pair<std::int32_t, QString>> logs;
    std::vector<std::pair<std::int32_t, QString>> downloads;
    qint64 bytes = 0;
    const QFileInfoList files
        = QDir(dir).entryInfoList({QStringLiteral("*.idc")}, QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (const QDate day = dayOfFile(name, today); day.isValid()) {
            logs.emplace_back(std::int32_t(day.toJulianDay()), name);
            content.marks.push_back({name});
            bytes += file.size();
        } else if (const QDate at = dayOfDownload(name, today); at.isValid()) {
            downloads.emplace_back(std::int32_t(at.toJulianDay()), name);
            content.marks.push_back({name, file.size(), file.lastModified().toMSecsSinceEpoch()});
        } else if (name.startsWith(QLatin1String("log"))) {
            ++content.foreignFiles;
        }
    }
    std::sort(logs.begin(), logs.end());
    std::sort(downloads.begin(), downloads.end());

    const auto todayDay = std::int32_t(today.toJulianDay());
    const QDir folder(dir);
    Builder builder;
    builder.stop = stop;
    // A call takes some 60 bytes as this program logs it.
    builder.rows.reserve(std::size_t(bytes / 56));
    for (const auto &[day, name] : logs) {
        if (stop && stop->load())
            return {};
        builder.readFile(folder.filePath(name), day, false, day == todayDay ? todayLimit : -1);
    }
    builder.dailyRows = builder.rows.size();
    for (const auto &[day, name] : downloads) {
        if (stop && stop->load())
            return {};
        builder.readFile(folder.filePath(name), day, true, -1);
    }
    content.filesRead = builder.filesRead;
    content.skipped = builder.skipped;

    auto &rows = builder.rows;
    if (rows.size() > builder.dailyRows) {
        // A download repeats the calls the program saw live, and a memory not erased is
        // downloaded again: a call of the same number, day, minute, line and direction counts once.
        std::unordered_set<std::uint64_t> seen;
        seen.reserve(rows.size());
        for (std::size_t i = 0; i < builder.dailyRows; ++i)
            seen.insert(signatureOf(builder.numberKeys[rows[i].number], rows[i]));
        std::size_t kept = builder.dailyRows;
        for (std::size_t i = builder.dailyRows; i < rows.size(); ++i) {
            if (seen.insert(signatureOf(builder.numberKeys[rows[i].number], rows[i])).second)
                rows[kept++] = rows[i];
            else
                ++content.skipped.repeatedCalls;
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

    // By key, each key's rows in row order: a counting sort over the ranks of the distinct keys,
    // as the rows already come in order.
    std::vector<std::uint32_t> keys = builder.numberKeys;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<std::uint32_t> rankOf(builder.numberKeys.size());
    for (std::size_t n = 0; n < rankOf.size(); ++n)
        rankOf[n]
            = std::uint32_t(std::lower_bound(keys.begin(), keys.end(), builder.numberKeys[n]) - keys.begin());
    std::vector<std::uint32_t> starts(keys.size() + 1, 0);
    for (const HistoryCalls::Row &r : rows)
        ++starts[rankOf[r.number] + 1];
    // A call without a number has no history to find: key 0 is the first rank, left out.
    const std::size_t skippedRows = !keys.empty() && keys.front() == 0 ? starts[1] : 0;
    for (std::size_t k = 1; k < starts.size(); ++k)
        starts[k] += starts[k - 1];
    content.byKey.resize(rows.size() - skippedRows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint32_t rank = rankOf[rows[i].number];
        const std::uint32_t key = keys[rank];
        if (key != 0)
            content.byKey[starts[rank]++ - skippedRows] = {key, std::uint32_t(i)};
    }
    content.loaded = std::make_shared<const HistoryCalls::Table>(builder.table());
    return content;
}
