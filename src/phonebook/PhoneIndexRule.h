#pragma once

// The lookup rule's building blocks, shared by the table, the lookup and the one pass over
// the file: a stored tail answers a number when it occurs in "number + 11 blanks".
#include "phonebook/IndexRecord.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace PhoneIndexRule {

constexpr int KeyPadding = 11;
constexpr int SuffixBytes = 4;

// Whether the suffix rule answers a number of n code units: a window of "number + 11 blanks"
// equals a stored tail of k characters and 15 - k blanks only where the tail ends the number.
// That holds for 4 to 15 characters (a full 15-character tail could otherwise sit anywhere
// inside a longer number), all ASCII, without a blank (which could meet a tail's own trailing
// blanks); any other number takes the full scan.
template<typename Unit> inline bool isPlainNumber(const Unit *units, qsizetype n)
{
    return n >= SuffixBytes && n <= IndexRecord::TailWidth && std::none_of(units, units + n, [](Unit u) {
        const auto c = std::make_unsigned_t<Unit>(u);
        return c >= 0x80 || c == ' ';
    });
}

inline quint32 lastBytes(const char *end)
{
    quint32 key;
    std::memcpy(&key, end - SuffixBytes, SuffixBytes);
    return key;
}

// The value 0..9999 of 4 ASCII digits, or -1.
inline int digitValue(const char *four)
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

} // namespace PhoneIndexRule
