// The one pass over index.tmp as it is on disk, stopped at the first match: the answer
// given while the table is still being read.
#include "phonebook/PhoneIndex.h"

#include "common/Cp1252.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneIndexRule.h"

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace PhoneIndexRule;

PhoneIndex::Answer PhoneIndex::scanFile(const QString &indexPath, const QString &number, int recordCount)
{
    Answer answer {QStringLiteral("-"), recordCount + 1};
    const qsizetype keySize = number.size() + KeyPadding;
    if (keySize < IndexRecord::TailWidth || recordCount < 1)
        return answer;
    // The key's 15-byte windows; a character without a byte of its own in the code page can
    // never be in a stored tail, so windows holding one are left out.
    QVarLengthArray<char, 64> key;
    QVarLengthArray<bool, 64> bad;
    lookupKey(number, key, bad);
    std::vector<std::array<char, IndexRecord::TailWidth>> windows;
    std::vector<quint64> heads; // each window's first 8 bytes, compared first as one word
    for (qsizetype p = 0; p + IndexRecord::TailWidth <= keySize; ++p) {
        if (windowIsBad(bad, p))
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
