// The phone index's lookup rule over the table in memory: the first record with a stored
// tail in "number + 11 blanks", by the tail's last characters for the numbers calls bring and
// by every window of the key for the others.
#include "phonebook/PhoneIndex.h"

#include "common/Cp1252.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneIndexRule.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

using namespace PhoneIndexRule;

namespace {

const QByteArray BlankTail(IndexRecord::TailWidth, ' ');

// A dozen bytes at most: a loop beats a call.
bool sameHead(const char *a, const char *b, int size)
{
    for (int i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

bool PhoneIndex::matches(const QByteArray &indexRecord, const QString &number)
{
    const QString key = number + QString(KeyPadding, u' ');
    const QByteArray padded = IndexRecord::padded(indexRecord);
    for (int k = 0; k < IndexRecord::TailCount; ++k)
        if (key.contains(IndexRecord::storedTail(padded, k)))
            return true;
    return false;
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
    if (!m_patched.empty()) {
        // A few entries changed by the row since the table was made: one number at a time.
        for (std::size_t i = 0; i < numbers.size(); ++i)
            records[i] = find(Cp1252::decode(numbers[i]), recordCount);
        return;
    }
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

int PhoneIndex::find(const QString &number, int recordCount)
{
    refresh();
    int found = 0;
    if (int record = 0; lookupSuffix(number, record))
        found = record && record <= recordCount ? record : recordCount + 1;
    else
        found = scan(number, recordCount);
    return m_patched.empty() ? found : withPatches(number, recordCount, found);
}

int PhoneIndex::scan(const QString &number, int recordCount) const
{
    const qsizetype keySize = number.size() + KeyPadding;
    if (keySize < IndexRecord::TailWidth)
        return recordCount + 1;
    int best = recordCount + 1;
    // Stored tails are Windows-1252 bytes: a window of the key holding a character without a
    // byte of its own is skipped.
    QVarLengthArray<char, 64> key;
    QVarLengthArray<bool, 64> bad;
    lookupKey(number, key, bad);
    for (qsizetype p = 0; p + IndexRecord::TailWidth <= keySize; ++p) {
        if (windowIsBad(bad, p))
            continue;
        const QByteArrayView window(key.constData() + p, IndexRecord::TailWidth);
        const auto it = m_first.constFind(window);
        if (it != m_first.cend())
            best = qMin(best, it.value());
        // Records past the end of index.tmp read as blank: all their tails are spaces.
        if (window == QByteArrayView(BlankTail))
            best = qMin(best, m_tableRecords + 1);
    }
    return best > recordCount ? recordCount + 1 : best;
}
