// The number index following a shared store by the row: the rows another desk changed put in
// place of their entries, the table made again from the entries in memory when records were
// renumbered, and the whole store read again only when the table is another one.
#include "phonebook/PhoneIndexUpdater.h"

#include "phonebook/AtomicFileWriter.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// More entries patched than this and the table is made again (in memory) at the next change:
// a lookup costs the same with any number of them, but each change copies their list.
std::size_t compactAt(std::size_t rows)
{
    // The threshold grows with the table but never falls below 4096: for 10,000 rows it is 4096,
    // and for 100,000 rows it is 25,000.
    return std::max<std::size_t>(4096, rows / 4);
}

QString rowsPath(const QString &indexPath)
{
    // index.rows sits in the same directory as the index file, whatever the index file is called.
    return QFileInfo(indexPath).dir().filePath(QStringLiteral("index.rows"));
}

// Writes index.tmp from whole entries and takes it into a table of its own.
bool writeEntries(const QString &indexPath, QByteArrayView entries, QString *error)
{
    AtomicFileWriter writer(indexPath);
    if (writer.open() && writer.write(entries) && writer.commit())
        return true;
    *error = writer.errorString();
    writer.cancel();
    return false;
}

void setNumber(char *entry, qint32 n)
{
    // The record number is stored as four little-endian bytes at NumberOffset, so an entry has the
    // same bytes whatever the host's byte order.
    const quint32 le = qToLittleEndian(quint32(n));
    std::memcpy(entry + IndexRecord::NumberOffset, &le, sizeof le);
}

} // namespace

// The worker thread starts here and runs loop() until destruction. Each posted job runs on that
// thread against the store this follower owns, one at a time, in the order posted.
PhoneIndexUpdater::Follower::Follower(std::unique_ptr<PhoneBookStore> store)
    : m_store(std::move(store))
    , m_thread([this] { loop(); })
{
}

PhoneIndexUpdater::Follower::~Follower()
{
    {
        std::lock_guard lock(m_mutex);
        // m_stop is set under the mutex so that the waiting predicate in loop() cannot miss it
        // between its check and its wait.
        m_stop = true;
    }
    m_wake.notify_one();
    // Jobs still queued when m_stop is set are run before loop() exits, so join waits for them
    // too.
    m_thread.join();
}

void PhoneIndexUpdater::Follower::post(std::function<void(PhoneBookStore &)> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void PhoneIndexUpdater::Follower::loop()
{
    for (;;) {
        std::function<void(PhoneBookStore &)> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            // The queue is empty here only if m_stop woke the thread. A stop with jobs still
            // queued keeps running them until the queue drains.
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The job runs outside the lock, so post() is not held up while the store is working.
        job(*m_store);
    }
    // Its connection belongs to this thread.
    m_store.reset();
}

// This reads the mark file and index.rows. The mark file's second line must equal the index's
// stamp, the third line holds the bad-record count, and the fourth holds the row mark in hex. Any
// mismatch returns Rows without ids.
PhoneIndexUpdater::Rows PhoneIndexUpdater::savedRows(const QString &indexPath, int records)
{
    Rows rows;
    QFile mark(markPath(indexPath));
    if (!mark.open(QIODevice::ReadOnly))
        return rows;
    const QList<QByteArray> lines = mark.readAll().split('\n');
    if (lines.size() < 4 || lines[1] != indexStamp(indexPath))
        return rows;
    const PhoneBookStore::RowMark saved = PhoneBookStore::RowMark::fromBytes(QByteArray::fromHex(lines[3]));
    bool badOk = false;
    rows.badRecords = lines[2].toInt(&badOk);
    QFile file(rowsPath(indexPath));
    // index.rows must hold exactly one qint64 per record, in host byte order. For example, 1000
    // records need exactly 8000 bytes.
    if (!saved.isValid() || !badOk || !file.open(QIODevice::ReadOnly)
        || file.size() != qint64(records) * qint64(sizeof(qint64)))
        return rows;
    auto ids = std::make_shared<std::vector<qint64>>(std::size_t(records));
    if (file.read(reinterpret_cast<char *>(ids->data()), file.size()) != file.size())
        return rows;
    // The ids are only handed over once the whole file has been read, so a short read leaves
    // rows.ids empty.
    rows.ids = std::move(ids);
    rows.mark = saved;
    return rows;
}

PhoneIndexUpdater::Result PhoneIndexUpdater::readWhole(
    const QString &indexPath, PhoneBookStore &phones, Reload why)
{
    Result result;
    result.index = std::make_unique<PhoneIndex>(indexPath);
    result.wholeRead = true;
    AtomicFileWriter writer(indexPath);
    if (!writer.open()) {
        result.error = writer.errorString();
        return result;
    }
    // Taken before the pass: a change made during it leaves the mark behind, and the next
    // start goes by the row from the pass's own mark.
    const QByteArray storeMark = phones.contentMark();
    auto ids = std::make_shared<std::vector<qint64>>();
    // Entries are gathered into 4096-record blocks. Each full block is written at once, and the
    // last partial block is written after the pass.
    constexpr qsizetype BlockRecords = 4096;
    QByteArray block(BlockRecords * IndexRecord::Size, Qt::Uninitialized);
    qsizetype used = 0;
    PhoneBookStore::RowMark mark;
    bool ok = phones.forEachRow(
        [&](qint64 id, QByteArrayView bytes) {
            ids->push_back(id);
            // A record's number is its 1-based position in store order, taken after the push: the
            // first row gets 1.
            IndexRecord::fromPhoneBytes(bytes, qint32(ids->size()), block.data() + used);
            used += IndexRecord::Size;
            if (used == block.size()) {
                if (!writer.write(block))
                    return false;
                used = 0;
            }
            return true;
        },
        &mark);
    ok = ok && writer.write(QByteArrayView(block).first(used)) && writer.commit();
    if (!ok) {
        // The writer's error is preferred; if the writer has none, the failure came from the
        // store.
        result.error = writer.errorString().isEmpty() ? phones.errorString() : writer.errorString();
        writer.cancel();
        return result;
    }
    result.badRecords = phones.badRecordCount();
    writeMark(indexPath, storeMark, result.badRecords, mark, ids.get());
    result.index->loadNow();
    result.ok = true;
    result.ids = std::move(ids);
    result.mark = mark;
    result.reload = why;
    return result;
}

PhoneIndexUpdater::Result PhoneIndexUpdater::followRows(
    const QString &indexPath, PhoneBookStore &phones, const Rows &rows)
{
    const std::vector<qint64> &old = *rows.ids;
    // The limit given to changesSince scales with the table: 10,000 known ids give 1250, and small
    // tables get 256.
    const int limit = std::max(256, int(old.size() / 8));
    PhoneBookStore::RowChanges changes = phones.changesSince(rows.mark, limit);
    Result result;
    result.badRecords = BadUnknown;
    if (changes.kind == PhoneBookStore::RowChanges::Kind::Failed) {
        result.error = phones.errorString();
        return result;
    }
    if (changes.kind == PhoneBookStore::RowChanges::Kind::Whole)
        return readWhole(
            indexPath, phones, changes.mark.table == rows.mark.table ? Reload::TooMany : Reload::OtherTable);

    // This relies on old being sorted by id, which holds because records are numbered in id order.
    const auto known = [&old](qint64 id) { return std::binary_search(old.begin(), old.end(), id); };
    std::vector<qint64> gone;
    // Deleted ids the table never held change nothing, so they are dropped here.
    for (const qint64 id : changes.deleted)
        if (known(id))
            gone.push_back(id);
    std::sort(gone.begin(), gone.end());
    // Rows only changed or added after the last one keep every record's number: their entries
    // are patched into the table in use.
    bool renumbers = !gone.empty() || rows.patches.size() + changes.changed.size() > compactAt(old.size());
    for (const auto &[id, bytes] : changes.changed)
        renumbers = renumbers || (!known(id) && !old.empty() && id < old.back());
    result.ok = true;
    result.mark = changes.mark;
    result.reload = Reload::ByRow;
    result.rowsFollowed = int(changes.changed.size() + gone.size());
    if (!renumbers) {
        auto ids = std::make_shared<std::vector<qint64>>(old);
        for (const auto &[id, bytes] : changes.changed) {
            const auto at = std::lower_bound(ids->begin(), ids->end(), id);
            // A known id keeps its position: with {3,7,9}, id 7 is record 2.
            int record = int(at - ids->begin()) + 1;
            if (at == ids->end()) {
                ids->push_back(id);
                record = int(ids->size());
            }
            QByteArray entry(IndexRecord::Size, Qt::Uninitialized);
            IndexRecord::fromPhoneBytes(bytes, record, entry.data());
            result.patches.emplace_back(record, std::move(entry));
        }
        result.ids = std::move(ids);
        return result;
    }

    // Renumbered: the entries made again in memory, in id order, and index.tmp with them.
    auto ids = std::make_shared<std::vector<qint64>>();
    ids->reserve(old.size() + changes.changed.size());
    QByteArray entries;
    entries.reserve(qsizetype(old.size() + changes.changed.size()) * IndexRecord::Size);
    // An old record's entry is taken from its patch if it has one, otherwise from the table. If
    // the table is shorter, it is a blank entry.
    const auto oldEntry = [&](std::size_t i) -> QByteArray {
        if (const auto p = rows.patches.find(int(i) + 1); p != rows.patches.end())
            return p->second;
        const qsizetype at = qsizetype(i) * IndexRecord::Size;
        return at + IndexRecord::Size <= rows.table.size() ? rows.table.mid(at, IndexRecord::Size)
                                                           : QByteArray(IndexRecord::Size, ' ');
    };
    std::size_t o = 0, c = 0;
    char entry[IndexRecord::Size];
    // This merges the sorted changed rows with the old ids. On equal ids the changed row wins and
    // the old one is skipped. Deleted ids are dropped, and every kept entry is renumbered. With
    // old {3,7,9}, changed {5,7} and gone {9}, the result is 3→1, 5→2, 7→3.
    while (o < old.size() || c < changes.changed.size()) {
        const bool takeChanged
            = c < changes.changed.size() && (o == old.size() || changes.changed[c].first <= old[o]);
        if (takeChanged) {
            const auto &[id, bytes] = changes.changed[c++];
            if (o < old.size() && old[o] == id)
                ++o;
            ids->push_back(id);
            IndexRecord::fromPhoneBytes(bytes, qint32(ids->size()), entry);
        } else {
            const qint64 id = old[o];
            const QByteArray was = oldEntry(o++);
            if (std::binary_search(gone.begin(), gone.end(), id))
                continue;
            ids->push_back(id);
            std::memcpy(entry, was.constData(), IndexRecord::Size);
            setNumber(entry, qint32(ids->size()));
        }
        entries.append(entry, IndexRecord::Size);
    }
    if (!writeEntries(indexPath, entries, &result.error)) {
        result.ok = false;
        return result;
    }
    // No store content mark is written for this table, and the bad-record count is carried over
    // unchanged from the previous rows.
    writeMark(indexPath, QByteArray(), rows.badRecords, changes.mark, ids.get());
    result.badRecords = rows.badRecords;
    result.index = std::make_unique<PhoneIndex>(indexPath);
    result.index->loadNow();
    result.ids = std::move(ids);
    return result;
}
