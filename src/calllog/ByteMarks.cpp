#include "calllog/ByteMarks.h"

#include <bit>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BYTEMARKS_X86 1
#endif

namespace ByteMarks {

// The program is built for any x86-64; this pass, a good part of reading a large file, is
// also built for the processors of the last decade, whose bit instructions (popcnt, tzcnt,
// blsr) the baseline lacks; the dynamic linker picks the version the processor runs.
#if defined(BYTEMARKS_X86)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
qsizetype
quotesAndLineEndsPortable(const char *data, qsizetype size, quint32 *out)
{
    qsizetype n = 0;
    for (qsizetype base = 0; base < size; base += 64) {
        quint64 bits = bitsOf<'"', '\r', '\n'>(data + base, size - base);
        // Eight at a time without a branch per mark; the extra entries are overwritten next.
        const int count = std::popcount(bits);
        quint32 *o = out + n;
        for (int i = 0; i < count; i += 8) {
            for (int j = 0; j < 8; ++j) {
                o[i + j] = quint32(base + std::countr_zero(bits));
                bits &= bits - 1;
            }
        }
        n += count;
    }
    return n;
}

#if defined(BYTEMARKS_X86)

bool wideAvailable()
{
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi2");
    return available;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt"))) qsizetype quotesAndLineEndsWide(
    const char *data, qsizetype size, quint32 *out)
{
    alignas(64) static constexpr quint8 Positions[64] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
        41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
    const __m512i positions = _mm512_load_si512(Positions);
    const __m512i quote = _mm512_set1_epi8('"');
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i lf = _mm512_set1_epi8('\n');
    qsizetype n = 0;
    for (qsizetype base = 0; base < size; base += 64) {
        const __m512i v = _mm512_loadu_si512(data + base);
        __mmask64 bits = _mm512_cmpeq_epi8_mask(v, quote) | _mm512_cmpeq_epi8_mask(v, cr)
            | _mm512_cmpeq_epi8_mask(v, lf);
        if (size - base < 64)
            bits &= (quint64(1) << (size - base)) - 1;
        // The block's offsets packed to its first bytes, then widened and stored 16 at a time;
        // the extra entries are overwritten next.
        const __m512i packed = _mm512_maskz_compress_epi8(bits, positions);
        const __m512i at = _mm512_set1_epi32(int(base));
        const int count = _mm_popcnt_u64(bits);
        quint32 *o = out + n;
        _mm512_storeu_si512(o, _mm512_add_epi32(_mm512_cvtepu8_epi32(_mm512_castsi512_si128(packed)), at));
        _mm512_storeu_si512(
            o + 16, _mm512_add_epi32(_mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(packed, 1)), at));
        if (count > 32) {
            _mm512_storeu_si512(
                o + 32, _mm512_add_epi32(_mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(packed, 2)), at));
            _mm512_storeu_si512(
                o + 48, _mm512_add_epi32(_mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(packed, 3)), at));
        }
        n += count;
    }
    return n;
}

#else

bool wideAvailable()
{
    return false;
}

qsizetype quotesAndLineEndsWide(const char *data, qsizetype size, quint32 *out)
{
    return quotesAndLineEndsPortable(data, size, out);
}

#endif

qsizetype quotesAndLineEnds(const char *data, qsizetype size, quint32 *out)
{
    static const auto pass = wideAvailable() ? quotesAndLineEndsWide : quotesAndLineEndsPortable;
    return pass(data, size, out);
}

} // namespace ByteMarks
