#pragma once

#include <QByteArrayView>

#include <cstring>
#include <vector>

// Finds the number given to a text of up to 8 bytes (a call's direction, line, date, time or
// duration) by its bytes packed into a 64-bit key: open addressing over a power-of-two table,
// no allocation per lookup. The call list interns a million rows' cells through it.
class ShortTextIndex
{
public:
    static constexpr qsizetype MaxBytes = 8;

    const quint32 *find(QByteArrayView text) const { return find(pack(text), quint8(text.size())); }

    // The same by a text's key (pack()) and length.
    const quint32 *find(quint64 key, quint8 len) const
    {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t i = slotOf(key, len);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot &s = m_slots[i];
            if (!s.used)
                return nullptr;
            if (s.key == key && s.len == len)
                return &s.value;
        }
    }

    void insert(QByteArrayView text, quint32 value)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        place(pack(text), quint8(text.size()), value);
        ++m_count;
    }

    void clear()
    {
        m_slots = {};
        m_count = 0;
    }

    // The text's bytes as a little-endian number. Two loads that may overlap instead of a copy
    // of variable length: this runs for several cells of every row of a file.
    static quint64 pack(QByteArrayView text)
    {
        const char *p = text.data();
        const std::size_t n = std::size_t(text.size());
        if (n >= 4) {
            quint32 lo, hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + n - 4, 4);
            return quint64(lo) | (quint64(hi) << (8 * (n - 4)));
        }
        if (n == 0)
            return 0;
        const auto byte = [p](std::size_t i) { return quint64(static_cast<unsigned char>(p[i])) << (8 * i); };
        return byte(0) | byte(n / 2) | byte(n - 1);
    }

private:
    struct Slot {
        quint64 key = 0;
        quint32 value = 0;
        quint8 len = 0;
        bool used = false;
    };

    std::size_t slotOf(quint64 key, quint8 len) const
    {
        // Every key bit must reach the slot bits: texts that differ only in their last bytes
        // (durations, phone tails) differ only in the key's high bits.
        quint64 h = key ^ (quint64(len) << 56) ^ len;
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        h ^= h >> 31;
        return std::size_t(h) & (m_slots.size() - 1);
    }
    void place(quint64 key, quint8 len, quint32 value)
    {
        std::size_t i = slotOf(key, len);
        while (m_slots[i].used)
            i = (i + 1) & (m_slots.size() - 1);
        m_slots[i] = {key, value, len, true};
    }
    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot {});
        for (const Slot &s : old)
            if (s.used)
                place(s.key, s.len, s.value);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
