// The phone index's table: index.tmp rebuilt from phone.dat, read into memory when it
// changed, and arranged so that a number is answered without a pass over the file.
#include "phonebook/PhoneIndex.h"

#include "phonebook/AtomicFileWriter.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneIndexRule.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>
#include <time.h>

using namespace PhoneIndexRule;

namespace {

// A clock for the recheck interval only: the coarse one costs a fraction of the precise one
// and is read once per lookup, a million times when a call log is opened.
std::chrono::milliseconds monotonicNow()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return std::chrono::milliseconds(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}
} // namespace

PhoneIndex::PhoneIndex(const QString &indexPath)
    : m_path(indexPath)
{
}

bool PhoneIndex::build(PhoneBookStore &phones, int recordCount)
{
    AtomicFileWriter writer(m_path);
    if (!writer.open()) {
        m_error = writer.errorString();
        return false;
    }
    // Entries are made from the records' bytes in a block of their own and written a block
    // at a time.
    constexpr qsizetype BlockRecords = 4096;
    QByteArray block(BlockRecords * IndexRecord::Size, Qt::Uninitialized);
    qsizetype used = 0;
    bool ok = phones.forEachRecord(recordCount, [&](int n, QByteArrayView bytes) {
        IndexRecord::fromPhoneBytes(bytes, n, block.data() + used);
        used += IndexRecord::Size;
        if (used == block.size()) {
            if (!writer.write(block))
                return false;
            used = 0;
        }
        return true;
    });
    ok = ok && writer.write(QByteArrayView(block).first(used)) && writer.commit();
    if (!ok) {
        m_error = writer.errorString().isEmpty() ? phones.errorString() : writer.errorString();
        writer.cancel();
        return false;
    }
    // Read again at the next lookup, not now: a rebuild at shutdown never needs the table, and
    // the background rebuild loads it on its own thread.
    m_reloadPending = true;
    return true;
}

void PhoneIndex::adopt(PhoneIndex &&prepared)
{
    // Moving the byte array keeps its buffer, so the views the tail table holds stay valid.
    m_data = std::move(prepared.m_data);
    m_records = prepared.m_records;
    m_tableRecords = prepared.m_tableRecords;
    m_patched = std::move(prepared.m_patched);
    m_patchedTails = std::move(prepared.m_patchedTails);
    m_first = std::move(prepared.m_first);
    m_tails = std::move(prepared.m_tails);
    m_digitGroups = std::move(prepared.m_digitGroups);
    m_buckets = std::move(prepared.m_buckets);
    m_exact = std::move(prepared.m_exact);
    m_names = std::move(prepared.m_names);
    m_named = std::move(prepared.m_named);
    m_loaded = prepared.m_loaded;
    m_hasLoaded = prepared.m_hasLoaded;
    m_reloadPending = false;
    m_lastCheck = monotonicNow();
    ++m_generation;
}

bool PhoneIndex::followsPhoneBook(const QString &indexPath, const QString &phoneDatPath, int recordCount)
{
    struct stat index {
    }, phones {};
    if (::stat(QFile::encodeName(indexPath).constData(), &index) != 0)
        return false;
    if (::stat(QFile::encodeName(phoneDatPath).constData(), &phones) == 0) {
        const auto older = [](const timespec &a, const timespec &b) {
            return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
        };
        if (older(index.st_mtim, phones.st_mtim))
            return false;
    }
    return index.st_size == qint64(recordCount) * IndexRecord::Size;
}

void PhoneIndex::reloadIfChanged()
{
    Identity now;
    struct stat st {
    };
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0) {
        now.device = st.st_dev;
        now.inode = st.st_ino;
        now.size = st.st_size;
        now.mtimeSec = st.st_mtim.tv_sec;
        now.mtimeNsec = st.st_mtim.tv_nsec;
    }
    if (m_hasLoaded && now == m_loaded)
        return;
    m_loaded = now;
    m_hasLoaded = true;
    load();
}

void PhoneIndex::load()
{
    ++m_generation;
    m_first.clear();
    m_data.clear();
    m_records = 0;
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly))
        m_data = file.readAll();
    // A cut last record reads as if padded with spaces.
    const qsizetype rest = m_data.size() % IndexRecord::Size;
    if (rest)
        m_data.append(QByteArray(IndexRecord::Size - rest, ' '));
    m_records = int(m_data.size() / IndexRecord::Size);
    m_tableRecords = m_records;
    m_patched.clear();
    m_patchedTails.clear();
    m_first.reserve(m_records * 2);
    // Backwards, so that the value left for each tail is its first record.
    for (int r = m_records - 1; r >= 0; --r) {
        const char *rec = m_data.constData() + qsizetype(r) * IndexRecord::Size;
        for (int k = 0; k < IndexRecord::TailCount; ++k)
            m_first.insert(QByteArrayView(rec + k * IndexRecord::TailWidth, IndexRecord::TailWidth), r + 1);
    }
    // Decoded once, one after another, so that the names a long run of lookups hands out lie
    // close together in memory.
    m_names.clear();
    m_names.reserve(m_records);
    m_named.assign(std::size_t(m_records), false);
    for (int r = 0; r < m_records; ++r) {
        const QString name
            = IndexRecord::storedName(m_data.mid(qsizetype(r) * IndexRecord::Size, IndexRecord::Size));
        m_named[std::size_t(r)] = !name.isEmpty() && name != u"-";
        m_names.append(name.isEmpty() ? QStringLiteral("-") : name);
    }
    buildSuffixTable();
}

void PhoneIndex::buildSuffixTable()
{
    struct Entry {
        quint32 key;
        int digits; // -1 when not 4 digits
        Tail tail;
    };
    std::vector<Entry> entries;
    std::vector<ExactSlot> exact; // the exact-size tails, placed in m_exact below
    entries.reserve(std::size_t(m_first.size()) / 8);
    exact.reserve(std::size_t(m_first.size()));
    for (auto it = m_first.cbegin(); it != m_first.cend(); ++it) {
        const QByteArrayView stored = it.key();
        int size = IndexRecord::TailWidth;
        while (size > 0 && stored[size - 1] == ' ')
            --size;
        // Shorter tails need blanks at the end of the number to match; the full scan finds them.
        if (size < SuffixKey)
            continue;
        if (size == ExactSize) {
            ExactSlot slot {0, it.value()};
            std::memcpy(&slot.key, stored.data(), ExactSize);
            exact.push_back(slot);
            continue;
        }
        Entry e {lastBytes(stored.data() + size), digitValue(stored.data() + size - SuffixKey),
            {it.value(), quint8(size), {}}};
        std::memcpy(e.tail.head, stored.data(), std::size_t(size - SuffixKey));
        entries.push_back(e);
    }
    // Digit groups first, by value, then the others by key; by record within a group.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const bool da = a.digits >= 0, db = b.digits >= 0;
        if (da != db)
            return da;
        if (da && a.digits != b.digits)
            return a.digits < b.digits;
        if (!da && a.key != b.key)
            return a.key < b.key;
        return a.tail.record < b.tail.record;
    });
    m_tails.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        m_tails[i] = entries[i].tail;

    const std::size_t grouped = entries.size();
    m_digitGroups.assign(10001, DigitGroup {});
    std::size_t i = 0;
    for (int v = 0; v < 10000; ++v) {
        DigitGroup &g = m_digitGroups[std::size_t(v)];
        g.begin = quint32(i);
        bool same = true;
        for (; i < grouped && entries[i].digits == v; ++i) {
            const Tail &t = m_tails[i];
            const quint32 before = t.size >= 2 * SuffixKey ? lastBytes(t.head + (t.size - SuffixKey)) : 0;
            same = same && before != 0 && (i == g.begin || before == g.filter);
            g.filter = same ? before : 0;
        }
        if (!same)
            g.filter = 0;
    }
    m_digitGroups[10000].begin = quint32(i);

    const std::size_t firstOther = i;
    std::size_t groups = 0;
    for (std::size_t j = firstOther; j < grouped; ++j)
        groups += j == firstOther || entries[j].key != entries[j - 1].key;
    std::size_t slotCount = 16;
    while (slotCount < groups * 2)
        slotCount *= 2;
    m_buckets.assign(slotCount, Bucket {});
    for (std::size_t j = firstOther; j < grouped;) {
        const quint32 key = entries[j].key;
        std::size_t end = j + 1;
        while (end < grouped && entries[end].key == key)
            ++end;
        std::size_t at = bucketOf(key, slotCount - 1);
        while (m_buckets[at].count)
            at = (at + 1) & (slotCount - 1);
        m_buckets[at] = {key, quint32(j), quint32(end - j)};
        j = end;
    }

    // Each exact-size tail is a distinct stored tail, so each key comes once.
    std::size_t exactSlots = 16;
    while (exactSlots < exact.size() * 2)
        exactSlots *= 2;
    m_exact.assign(exactSlots, ExactSlot {});
    for (const ExactSlot &e : exact) {
        std::size_t at = exactSlotOf(e.key, exactSlots - 1);
        while (m_exact[at].record)
            at = (at + 1) & (exactSlots - 1);
        m_exact[at] = e;
    }
}

void PhoneIndex::refresh()
{
    // index.tmp is only rewritten by this program, which reloads at once; another change is
    // picked up at the next check, so a long run of lookups does not stat the file each time.
    const auto now = monotonicNow();
    if (!m_hasLoaded || m_reloadPending || now - m_lastCheck >= m_recheckInterval) {
        m_lastCheck = now;
        m_reloadPending = false;
        reloadIfChanged();
    }
}
