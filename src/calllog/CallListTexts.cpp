// How the call list keeps its rows' texts: small repeated texts once in a pool, numbers back
// to back as Latin-1, names by where their characters are. A million rows cost a few
// allocations.
#include "calllog/CallListModel.h"

#include "common/Cp1252.h"

#include <algorithm>
#include <cstring>

quint32 CallListModel::intern(const QString &text)
{
    const auto it = m_poolIndex.constFind(text);
    if (it != m_poolIndex.constEnd())
        return *it;
    const auto index = quint32(m_pool.size());
    m_pool.append(text);
    m_poolIndex.insert(text, index);
    return index;
}

quint32 CallListModel::internBytes(QByteArrayView bytes, int table)
{
    // Short texts (directions, lines, dates, times, durations) are found by their bytes,
    // without decoding them first.
    if (bytes.size() > ShortTextIndex::MaxBytes)
        return intern(Cp1252::decode(bytes));
    ShortTextIndex &index = m_shortBytes[table];
    if (const quint32 *known = index.find(bytes))
        return *known;
    const quint32 pooled = intern(Cp1252::decode(bytes));
    index.insert(bytes, pooled);
    return pooled;
}

namespace {

std::size_t slotOfName(const QChar *key, std::size_t slotCount)
{
    const auto h = quint64(reinterpret_cast<quintptr>(key)) * 0x9E3779B97F4A7C15ull;
    return std::size_t(h >> 32) & (slotCount - 1);
}

// "hh:mm" as 0..9999 and "hh:mm:ss" as 0..999999, -1 for any other text.
int clockSlot(QByteArrayView b)
{
    const bool time = b.size() == 5 && b[2] == ':';
    const bool duration = b.size() == 8 && b[2] == ':' && b[5] == ':';
    if (!time && !duration)
        return -1;
    int slot = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (i == 2 || i == 5)
            continue;
        if (b[i] < '0' || b[i] > '9')
            return -1;
        slot = slot * 10 + (b[i] - '0');
    }
    return slot;
}

// A line's number of one to three digits as 0..1109 ("7" and "07" apart), -1 for any other
// text.
int lineSlot(QByteArrayView b)
{
    if (b.isEmpty() || b.size() > 3)
        return -1;
    int slot = 0;
    for (char c : b) {
        if (c < '0' || c > '9')
            return -1;
        slot = slot * 10 + (c - '0');
    }
    constexpr int FirstOfSize[] = {0, 0, 10, 110};
    return slot + FirstOfSize[b.size()];
}

} // namespace

quint32 CallListModel::internColumn(int pooled, QByteArrayView bytes)
{
    if (bytes.size() > ShortTextIndex::MaxBytes)
        return intern(Cp1252::decode(bytes));
    const quint64 key = ShortTextIndex::pack(bytes);
    const auto len = quint8(bytes.size());
    LastText &last = m_last[pooled];
    if (last.valid && last.key == key && last.len == len)
        return last.index;
    quint32 index = NoIndex;
    // Lines, times and durations are found by their value in a table, without hashing.
    const int slot = pooled == PHora || pooled == PDuracao ? clockSlot(bytes)
        : pooled == PLT                                    ? lineSlot(bytes)
                                                           : -1;
    if (slot >= 0) {
        std::vector<quint32> &table = m_slotTables[pooled == PHora ? 0 : pooled == PDuracao ? 1 : 2];
        if (std::size_t(slot) >= table.size())
            table.resize(std::size_t(slot) + 1, NoIndex);
        quint32 &at = table[std::size_t(slot)];
        if (at == NoIndex)
            at = internBytes(bytes, pooled);
        index = at;
    } else if (const quint32 *known = m_shortBytes[pooled].find(key, len)) {
        index = *known;
    } else {
        index = intern(Cp1252::decode(bytes));
        m_shortBytes[pooled].insert(bytes, index);
    }
    last = {key, index, len, true};
    return index;
}

quint32 CallListModel::nameId(const QString &name)
{
    if ((m_names.size() + 1) * 2 > qsizetype(m_nameSlots.size())) {
        std::vector<NameSlot> old = std::move(m_nameSlots);
        m_nameSlots.assign(old.empty() ? 256 : old.size() * 2, NameSlot {});
        for (const NameSlot &slot : old) {
            if (slot.id == NoName)
                continue;
            std::size_t at = slotOfName(slot.key, m_nameSlots.size());
            while (m_nameSlots[at].id != NoName)
                at = (at + 1) & (m_nameSlots.size() - 1);
            m_nameSlots[at] = slot;
        }
    }
    const QChar *key = name.constData();
    const auto size = quint32(name.size());
    const std::size_t mask = m_nameSlots.size() - 1;
    std::size_t at = slotOfName(key, m_nameSlots.size());
    for (; m_nameSlots[at].id != NoName; at = (at + 1) & mask) {
        if (m_nameSlots[at].key == key && m_nameSlots[at].size == size)
            return m_nameSlots[at].id;
    }
    const auto id = quint32(m_names.size());
    m_names.append(name);
    m_nameSlots[at] = {key, size, id};
    return id;
}

quint32 CallListModel::addContactName(const QString &name)
{
    const auto id = quint32(m_names.size());
    m_names.append(name);
    return id;
}

bool CallListModel::useBookNames(const QList<QString> &names)
{
    if (m_bookNamesUsed && !m_bookNames.isSharedWith(names))
        return false;
    m_bookNames = names;
    return true;
}

void CallListModel::reserveNumbers(qsizetype chars)
{
    // Bounded, so that a huge file of junk does not reserve memory it will never fill.
    constexpr qsizetype MaxChars = 4'000'000 * 16;
    m_numbers.reserve(m_numbers.size() + std::size_t(std::clamp<qsizetype>(chars, 0, MaxChars)));
}

quint32 CallListModel::fileNameId(QByteArrayView bytes)
{
    if (bytes.size() <= ShortTextIndex::MaxBytes) {
        const quint64 key = ShortTextIndex::pack(bytes);
        const auto len = quint8(bytes.size());
        if (m_lastFileName.valid && m_lastFileName.key == key && m_lastFileName.len == len)
            return m_lastFileName.index;
        // A pooled string lives as long as the rows, so its characters can key the names.
        const quint32 id = nameId(m_pool[internBytes(bytes)]);
        m_lastFileName = {key, id, len, true};
        return id;
    }
    return nameId(m_pool[internBytes(bytes)]);
}

CallListModel::Stored CallListModel::store(const Row &row)
{
    Stored s;
    bool numeric = false;
    const int label = row[Label].toInt(&numeric);
    // Only labels that read back as the same text are kept as numbers.
    if (numeric && label >= 0 && QString::number(label) == row[Label])
        s.label = label;
    else
        s.label = -qint32(intern(row[Label])) - 1;
    for (int c = 0; c < ColumnCount; ++c) {
        const int p = pooledColumn(c);
        if (p >= 0)
            s.pooled[p] = intern(row[c]);
    }
    storeNumber(s, row[Telefone]);
    s.name = nameId(row[Nome]);
    return s;
}

char *CallListModel::newLatin1Number(Stored &s, qsizetype size)
{
    if (size > MaxLatin1Number || m_numbers.size() > MaxNumberBytes)
        return nullptr;
    s.numberAt = quint32(m_numbers.size());
    s.wideNumber = 0;
    m_numbers.resize(m_numbers.size() + 1 + std::size_t(size));
    char *out = m_numbers.data() + s.numberAt;
    *out = char(size);
    return out + 1;
}

void CallListModel::storeNumber(Stored &s, QStringView number)
{
    const bool latin1
        = std::all_of(number.begin(), number.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    char *out = latin1 ? newLatin1Number(s, number.size()) : nullptr;
    if (!out) {
        s.numberAt = intern(number.toString());
        s.wideNumber = 1;
        return;
    }
    for (QChar c : number)
        *out++ = char(c.unicode());
}

void CallListModel::storeNumber(Stored &s, QByteArrayView cp1252)
{
    // The file reader's bytes go straight into the store; only bytes outside ASCII need the
    // code page.
    unsigned char high = 0;
    for (char b : cp1252)
        high |= static_cast<unsigned char>(b);
    char *out = high & 0x80 ? nullptr : newLatin1Number(s, cp1252.size());
    if (!out) {
        storeNumber(s, QStringView(Cp1252::decode(cp1252)));
        return;
    }
    std::memcpy(out, cp1252.data(), std::size_t(cp1252.size()));
}
