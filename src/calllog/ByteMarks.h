#pragma once

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finding a call log's separators 64 bytes at a time, for the reader.
namespace ByteMarks {

// Bit i set when block[i] is one of Bytes and i < valid: 64 bytes are read from block, so
// those past the data must be readable (a chunk's padding).
template<char... Bytes> quint64 bitsOf(const char *block, qsizetype valid)
{
    quint64 bits = 0;
#if defined(__SSE2__)
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i));
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Bytes)))), ...);
        bits |= quint64(quint32(_mm_movemask_epi8(hit))) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i)
        bits |= quint64(((block[i] == Bytes) || ...)) << i;
#endif
    return valid >= 64 ? bits : bits & ((quint64(1) << valid) - 1);
}

// Entries a pass may write past the marks it returns, at most.
constexpr qsizetype Overrun = 64;

// The offsets of data's quotes and line ends, in order, into out; returns how many. Reads up
// to 63 bytes past size; out needs room for size + Overrun entries. Runs the fastest of the
// versions below that the processor has.
qsizetype quotesAndLineEnds(const char *data, qsizetype size, quint32 *out);

// The versions, for tests: any x86-64 (also built for x86-64-v3, picked at load), and one for
// processors with AVX-512 VBMI2, which packs a block's offsets in a few instructions instead
// of one step per mark (wideAvailable() says whether it runs here).
qsizetype quotesAndLineEndsPortable(const char *data, qsizetype size, quint32 *out);
bool wideAvailable();
qsizetype quotesAndLineEndsWide(const char *data, qsizetype size, quint32 *out);

} // namespace ByteMarks
