#pragma once

// The lookup rule's building blocks, shared by the table, the lookup and the one pass over
// the file: a stored tail answers a number when it occurs in "number + 11 blanks".
#include "common/Cp1252.h"
#include "phonebook/IndexRecord.h"

#include <QString>
#include <QVarLengthArray>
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

// The key "number + 11 blanks" as Windows-1252 bytes (key), and which of its positions hold a
// character without a byte of its own in the code page (bad): a window holding one can never
// equal a stored tail.
inline void lookupKey(const QString &number, QVarLengthArray<char, 64> &key, QVarLengthArray<bool, 64> &bad)
{
    const qsizetype keySize = number.size() + KeyPadding;
    key.resize(keySize);
    std::fill(key.begin(), key.end(), ' ');
    bad.resize(keySize);
    std::fill(bad.begin(), bad.end(), false);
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
}

// Whether the window of TailWidth bytes at p holds a bad position.
inline bool windowIsBad(const QVarLengthArray<bool, 64> &bad, qsizetype p)
{
    return std::any_of(bad.begin() + p, bad.begin() + p + IndexRecord::TailWidth, [](bool b) { return b; });
}

} // namespace PhoneIndexRule
