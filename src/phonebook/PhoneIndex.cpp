#include "phonebook/PhoneIndex.h"

#include "common/Cp1252.h"
#include "phonebook/AtomicFileWriter.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneBookStore.h"

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/stat.h>
#include <time.h>

namespace {
const QByteArray BlankTail(IndexRecord::TailWidth, ' ');
constexpr int KeyPadding = 11;
constexpr int SuffixBytes = 4;

// Whether the suffix rule answers a number of n code units: a window of "number + 11 blanks"
// equals a stored tail of k characters and 15 - k blanks only where the tail ends the number.
// That holds for 4 to 15 characters (a full 15-character tail could otherwise sit anywhere
// inside a longer number), all ASCII, without a blank (which could meet a tail's own trailing
// blanks); any other number takes the full scan.
template<typename Unit> bool isPlainNumber(const Unit *units, qsizetype n)
{
    return n >= SuffixBytes && n <= IndexRecord::TailWidth && std::none_of(units, units + n, [](Unit u) {
        const auto c = std::make_unsigned_t<Unit>(u);
        return c >= 0x80 || c == ' ';
    });
}

quint32 lastBytes(const char *end)
{
    quint32 key;
    std::memcpy(&key, end - SuffixBytes, SuffixBytes);
    return key;
}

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

PhoneIndex::Answer PhoneIndex::scanFile(const QString &indexPath, const QString &number, int recordCount)
{
    Answer answer {QStringLiteral("-"), recordCount + 1};
    const qsizetype keySize = number.size() + KeyPadding;
    if (keySize < IndexRecord::TailWidth || recordCount < 1)
        return answer;
    // The key "number + 11 spaces" as bytes, and its 15-byte windows; a character without a
    // byte of its own in the code page can never be in a stored tail, so windows holding one
    // are left out.
    QVarLengthArray<char, 64> key(keySize, ' ');
    QVarLengthArray<bool, 64> bad(keySize, false);
    for (qsizetype i = 0; i < number.size(); ++i) {
        const char16_t c = number[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            key[i] = char(c);
            continue;
        }
        const QStringView one(number.constData() + i, 1);
        const QByteArray byte = Cp1252::encode(one);
        bad[i] = Cp1252::decode(byte) != one;
        key[i] = byte.isEmpty() ? '?' : byte[0];
    }
    std::vector<std::array<char, IndexRecord::TailWidth>> windows;
    std::vector<quint64> heads; // each window's first 8 bytes, compared first as one word
    for (qsizetype p = 0; p + IndexRecord::TailWidth <= keySize; ++p) {
        if (std::any_of(bad.begin() + p, bad.begin() + p + IndexRecord::TailWidth, [](bool b) { return b; }))
            continue;
        std::array<char, IndexRecord::TailWidth> w;
        std::memcpy(w.data(), key.constData() + p, IndexRecord::TailWidth);
        windows.push_back(w);
        quint64 head;
        std::memcpy(&head, w.data(), sizeof head);
        heads.push_back(head);
    }
    const auto anyWindow = [&](const char *tail) {
        quint64 head;
        std::memcpy(&head, tail, sizeof head);
        for (std::size_t i = 0; i < heads.size(); ++i)
            if (heads[i] == head && std::memcmp(tail, windows[i].data(), IndexRecord::TailWidth) == 0)
                return true;
        return false;
    };
#if defined(__SSE2__)
    // A number of 4 to 15 ASCII characters without a blank, as calls bring them: a window
    // holds n of its characters and then blanks, for n from 4 up, so a tail can only equal
    // the window of as many characters as come before its first blank. One compare of 16
    // bytes per tail then replaces a compare with every window. The 16th byte read is the
    // next tail's, or the record's name (tails come first in a record).
    static_assert(IndexRecord::TailCount * IndexRecord::TailWidth < IndexRecord::Size);
    const int m = int(number.size());
    const bool plain = isPlainNumber(number.utf16(), number.size());
    std::array<__m128i, IndexRecord::TailWidth + 1> windowOfSize {};
    if (plain) {
        for (int n = SuffixBytes; n <= m; ++n) {
            char w[16];
            std::memcpy(w, key.constData() + (m - n), IndexRecord::TailWidth);
            w[15] = 0;
            windowOfSize[std::size_t(n)] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(w));
        }
    }
    const __m128i blanks = _mm_set1_epi8(' ');
    const auto hit = [&](const char *tail) {
        if (!plain)
            return anyWindow(tail);
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tail));
        const int n = std::countr_zero(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(t, blanks))) | 0x8000u);
        if (n < SuffixBytes || n > m)
            return false;
        const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(t, windowOfSize[std::size_t(n)])));
        return (same & 0x7FFFu) == 0x7FFFu;
    };
#else
    const auto hit = anyWindow;
#endif
    const auto nameOf = [](QByteArrayView record) {
        const QString name = IndexRecord::storedName(record.toByteArray());
        return name.isEmpty() ? QStringLiteral("-") : name;
    };
    // Read a block at a time and stopped at the first match: the answer comes while the
    // table is still being loaded, often from the first part of the file. A small block stays
    // in the core's cache while the worker reads the same file into memory.
    QFile file(indexPath);
    const qint64 wanted = qint64(recordCount) * IndexRecord::Size;
    constexpr qsizetype BlockRecords = 512;
    QByteArray block(BlockRecords * IndexRecord::Size, Qt::Uninitialized);
    qint64 consumed = 0; // bytes of whole records looked at
    qsizetype have = 0; // bytes in block
    int r = 0; // records looked at
    if (file.open(QIODevice::ReadOnly)) {
        for (;;) {
            const qint64 room = std::min<qint64>(block.size() - have, wanted - consumed - have);
            const qint64 got = room > 0 ? file.read(block.data() + have, room) : 0;
            if (got <= 0)
                break;
            have += qsizetype(got);
            const qsizetype whole = have / IndexRecord::Size;
            for (qsizetype i = 0; i < whole; ++i, ++r) {
                const char *rec = block.constData() + i * IndexRecord::Size;
                for (int k = 0; k < IndexRecord::TailCount; ++k)
                    if (hit(rec + k * IndexRecord::TailWidth))
                        return {nameOf(QByteArrayView(rec, IndexRecord::Size)), r + 1};
            }
            const qsizetype used = whole * IndexRecord::Size;
            consumed += used;
            std::memmove(block.data(), block.constData() + used, std::size_t(have - used));
            have -= used;
        }
    }
    // A cut last record and the records past the end read as blank.
    if (r < recordCount) {
        QByteArray rest = IndexRecord::padded(QByteArrayView(block).first(have));
        for (int k = 0; k < IndexRecord::TailCount; ++k)
            if (anyWindow(rest.constData() + k * IndexRecord::TailWidth))
                return {nameOf(rest), r + 1};
    }
    return answer;
}

void PhoneIndex::adopt(PhoneIndex &&prepared)
{
    // Moving the byte array keeps its buffer, so the views the tail table holds stay valid.
    m_data = std::move(prepared.m_data);
    m_records = prepared.m_records;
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

bool PhoneIndex::matches(const QByteArray &indexRecord, const QString &number)
{
    const QString key = number + QString(KeyPadding, u' ');
    const QByteArray padded = IndexRecord::padded(indexRecord);
    for (int k = 0; k < IndexRecord::TailCount; ++k)
        if (key.contains(IndexRecord::storedTail(padded, k)))
            return true;
    return false;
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

namespace {

// A dozen bytes at most: a loop beats a call.
bool sameHead(const char *a, const char *b, int size)
{
    for (int i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The value 0..9999 of 4 ASCII digits, or -1.
int digitValue(const char *four)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned d = unsigned(four[i]) - '0';
        if (d > 9)
            return -1;
        value = value * 10 + int(d);
    }
    return value;
}

} // namespace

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

bool PhoneIndex::lookupSuffix(const QString &number, int &record) const
{
    // Tails blank throughout never match; for the others the suffix rule holds (see
    // isPlainNumber), and the number's characters are looked up as bytes.
    if (!isPlainNumber(number.utf16(), number.size()))
        return false;
    const int m = int(number.size());
    char end[IndexRecord::TailWidth];
    for (int i = 0; i < m; ++i)
        end[i] = char(number[i].unicode());
    record = lookupSuffix(end, m);
    return true;
}

int PhoneIndex::lookupSuffix(const char *end, int m) const
{
    int record = 0;
    if (m_digitGroups.empty())
        return 0;
    if (m >= ExactSize) {
        quint64 key;
        std::memcpy(&key, end + m - ExactSize, ExactSize);
        const std::size_t mask = m_exact.size() - 1;
        for (std::size_t at = exactSlotOf(key, mask); m_exact[at].record; at = (at + 1) & mask) {
            if (m_exact[at].key == key) {
                record = m_exact[at].record;
                break;
            }
        }
    }
    quint32 begin = 0, count = 0;
    if (const int digits = digitValue(end + m - SuffixKey); digits >= 0) {
        const DigitGroup &g = m_digitGroups[std::size_t(digits)];
        if (g.filter && (m < 2 * SuffixKey || lastBytes(end + m - SuffixKey) != g.filter))
            return record;
        begin = g.begin;
        count = m_digitGroups[std::size_t(digits) + 1].begin - begin;
    } else {
        const quint32 key = lastBytes(end + m);
        const std::size_t mask = m_buckets.size() - 1;
        for (std::size_t at = bucketOf(key, mask); m_buckets[at].count; at = (at + 1) & mask) {
            if (m_buckets[at].key == key) {
                begin = m_buckets[at].begin;
                count = m_buckets[at].count;
                break;
            }
        }
    }
    // By record within the group: the first match is the answer unless the exact-size tail
    // comes from an earlier record.
    const int exact = record;
    for (quint32 i = begin; i < begin + count; ++i) {
        const Tail &t = m_tails[i];
        if (exact && t.record > exact)
            break;
        const int headSize = t.size - SuffixKey;
        if (t.size <= m && sameHead(t.head, end + m - t.size, headSize)) {
            record = t.record;
            break;
        }
    }
    return record;
}

PhoneIndex::Answer PhoneIndex::lookup(const QString &number, int recordCount)
{
    const int record = find(number, recordCount);
    return {record <= recordCount ? nameOfRecord(record) : m_noName, record};
}

const QString &PhoneIndex::nameOf(const QString &number, int recordCount, int *record)
{
    const int found = find(number, recordCount);
    if (record)
        *record = found;
    return found <= recordCount ? nameOfRecord(found) : m_noName;
}

int PhoneIndex::recordOf(const QString &number, int recordCount)
{
    return find(number, recordCount);
}

void PhoneIndex::recordsOf(std::span<const QByteArrayView> numbers, int recordCount, int *records)
{
    refresh();
    // Numbers as a call log holds them: 4 to 15 ASCII bytes without a blank take the suffix
    // rule straight from their bytes. Their exact-size slots are asked for first, so the
    // processor fetches them together rather than one after another.
    constexpr std::size_t Group = 64;
    std::array<bool, Group> plain;
    for (std::size_t from = 0; from < numbers.size(); from += Group) {
        const std::size_t count = std::min(Group, numbers.size() - from);
        for (std::size_t i = 0; i < count; ++i) {
            const QByteArrayView b = numbers[from + i];
            plain[i] = isPlainNumber(b.data(), b.size());
            if (plain[i] && b.size() >= ExactSize && !m_exact.empty()) {
                quint64 key;
                std::memcpy(&key, b.data() + b.size() - ExactSize, ExactSize);
                __builtin_prefetch(&m_exact[exactSlotOf(key, m_exact.size() - 1)]);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const QByteArrayView b = numbers[from + i];
            int record = 0;
            // Decoding keeps one character per byte, so a number the suffix rule does not take
            // as bytes it does not take as text either: the full scan answers it.
            if (plain[i])
                record = lookupSuffix(b.data(), int(b.size()));
            else
                record = scan(Cp1252::decode(b), recordCount);
            records[from + i] = record && record <= recordCount ? record : recordCount + 1;
        }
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

int PhoneIndex::find(const QString &number, int recordCount)
{
    refresh();
    if (int record = 0; lookupSuffix(number, record))
        return record && record <= recordCount ? record : recordCount + 1;
    return scan(number, recordCount);
}

int PhoneIndex::scan(const QString &number, int recordCount) const
{
    const qsizetype keySize = number.size() + KeyPadding;
    if (keySize < IndexRecord::TailWidth)
        return recordCount + 1;
    int best = recordCount + 1;
    // The key "number + 11 spaces" as Windows-1252 bytes. Stored tails are such bytes, so a
    // window of the key can only match when each of its characters has a byte of its own;
    // the positions of the others are kept and their windows skipped.
    QVarLengthArray<char, 64> key(keySize, ' ');
    QVarLengthArray<qsizetype, 4> bad;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const char16_t c = number[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            key[i] = char(c);
            continue;
        }
        const QStringView one(number.constData() + i, 1);
        const QByteArray byte = Cp1252::encode(one);
        if (Cp1252::decode(byte) == one)
            key[i] = byte[0];
        else
            bad.append(i);
    }

    qsizetype nextBad = 0;
    for (qsizetype p = 0; p + IndexRecord::TailWidth <= keySize; ++p) {
        while (nextBad < bad.size() && bad[nextBad] < p)
            ++nextBad;
        if (nextBad < bad.size() && bad[nextBad] < p + IndexRecord::TailWidth)
            continue;
        const QByteArrayView window(key.constData() + p, IndexRecord::TailWidth);
        const auto it = m_first.constFind(window);
        if (it != m_first.cend())
            best = qMin(best, it.value());
        // Records past the end of index.tmp read as blank: all their tails are spaces.
        if (window == QByteArrayView(BlankTail))
            best = qMin(best, m_records + 1);
    }
    return best > recordCount ? recordCount + 1 : best;
}
