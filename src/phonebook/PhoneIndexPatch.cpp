// The phone index's entries changed by the row: kept beside the table, which is made again
// only later, and the lookup rule answered over both.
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

// The 15-byte windows of the key "number + 11 blanks" a stored tail may equal; windows
// holding a character without a byte of its own in the code page never match.
class Windows
{
public:
    explicit Windows(const QString &number)
    {
        const qsizetype keySize = number.size() + KeyPadding;
        QVarLengthArray<char, 64> key(keySize, ' ');
        QVarLengthArray<bool, 64> bad(keySize, false);
        for (qsizetype i = 0; i < number.size(); ++i) {
            const QStringView one(number.constData() + i, 1);
            const QByteArray byte = Cp1252::encode(one);
            bad[i] = byte.size() != 1 || Cp1252::decode(byte) != one;
            key[i] = byte.isEmpty() ? '?' : byte[0];
        }
        for (qsizetype p = 0; p + IndexRecord::TailWidth <= keySize; ++p) {
            bool usable = true;
            for (qsizetype i = p; i < p + IndexRecord::TailWidth; ++i)
                usable = usable && !bad[i];
            if (!usable)
                continue;
            std::array<char, IndexRecord::TailWidth> w;
            std::memcpy(w.data(), key.constData() + p, IndexRecord::TailWidth);
            m_windows.append(w);
        }
    }

    // The first record holding one of the windows as a stored tail, or none.
    int first(const QHash<QByteArray, std::set<int>> &tails, int none) const
    {
        int found = none;
        for (const auto &w : m_windows) {
            const auto it = tails.constFind(QByteArray::fromRawData(w.data(), IndexRecord::TailWidth));
            if (it != tails.cend() && !it->empty())
                found = std::min(found, *it->begin());
        }
        return found;
    }

    // Whether an entry (IndexRecord::Size bytes) answers the number.
    bool match(const char *entry) const
    {
        for (int k = 0; k < IndexRecord::TailCount; ++k) {
            const char *tail = entry + k * IndexRecord::TailWidth;
            for (const auto &w : m_windows)
                if (std::memcmp(w.data(), tail, IndexRecord::TailWidth) == 0)
                    return true;
        }
        return false;
    }

private:
    QVarLengthArray<std::array<char, IndexRecord::TailWidth>, 16> m_windows;
};

const QByteArray BlankEntry(IndexRecord::Size, ' ');

} // namespace

void PhoneIndex::patch(const std::vector<std::pair<int, QByteArray>> &entries)
{
    for (const auto &[record, given] : entries) {
        if (record < 1 || record > m_records + 1)
            continue;
        const QByteArray entry = IndexRecord::padded(given);
        if (const auto was = m_patched.find(record); was != m_patched.end()) {
            for (int k = 0; k < IndexRecord::TailCount; ++k)
                m_patchedTails[was->second.mid(k * IndexRecord::TailWidth, IndexRecord::TailWidth)].erase(
                    record);
        }
        for (int k = 0; k < IndexRecord::TailCount; ++k)
            m_patchedTails[entry.mid(k * IndexRecord::TailWidth, IndexRecord::TailWidth)].insert(record);
        m_patched[record] = entry;
        const QString name = IndexRecord::storedName(entry);
        const bool named = !name.isEmpty() && name != u"-";
        if (record > m_records) {
            m_names.append(named ? name : QStringLiteral("-"));
            m_named.push_back(named);
            m_records = record;
        } else {
            m_names[record - 1] = named ? name : QStringLiteral("-");
            m_named[std::size_t(record - 1)] = named;
        }
    }
    ++m_generation;
}

QByteArray PhoneIndex::entries() const
{
    QByteArray all = m_data;
    all.resize(qsizetype(m_records) * IndexRecord::Size, ' ');
    for (const auto &[record, entry] : m_patched)
        std::memcpy(
            all.data() + qsizetype(record - 1) * IndexRecord::Size, entry.constData(), IndexRecord::Size);
    return all;
}

int PhoneIndex::withPatches(const QString &number, int recordCount, int found) const
{
    const Windows windows(number);
    // The first patched record that answers.
    int patched = windows.first(m_patchedTails, recordCount + 1);
    if (patched > recordCount)
        patched = recordCount + 1;
    // No record of the table answered: neither does one of them unpatched.
    if (found > recordCount)
        return patched;
    const bool tableAnswer = (found <= m_tableRecords && !m_patched.contains(found)) || found > m_records;
    if (tableAnswer || patched < found)
        return qMin(patched, found);
    // The table's answer was patched away: the next record of the table that answers, unless a
    // patched one comes first. Rare (a number whose first record changed its phones), and the
    // table made again soon after.
    const int last = qMin(patched - 1, recordCount);
    for (int r = found + 1; r <= last; ++r) {
        if (r > m_records) {
            // Past every entry, records read as blank.
            return windows.match(BlankEntry.constData()) ? r : patched;
        }
        if (r > m_tableRecords || m_patched.contains(r))
            continue;
        if (windows.match(m_data.constData() + qsizetype(r - 1) * IndexRecord::Size))
            return r;
    }
    return patched;
}
