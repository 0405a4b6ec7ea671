#pragma once

// Eight UTF-16 units, or sixteen bytes, looked at at once for the fast paths
// of the catalogue's columns, with SSE2, which every x86-64 processor has.
// Without it BRAMTOLIX_UNIT_BLOCKS is 0 and the fast paths leave the blocks
// out: every unit goes the way of the unit it stops at.

#include <cstddef>

namespace bramtolix::blocks {

constexpr size_t kUnits = 8;   // UTF-16 units in a block
constexpr size_t kBytes = 16;  // bytes in a block

}  // namespace bramtolix::blocks

#if defined(__SSE2__)
#define BRAMTOLIX_UNIT_BLOCKS 1

// AVX-512 routes, chosen at run time (UnitRoute.h), where GCC or Clang build
// for x86-64 Linux (MinGW does not keep the stack aligned for them). A
// function that uses them is built for them alone.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define BRAMTOLIX_WIDE_UNITS 1
#define BRAMTOLIX_WIDE_TARGET \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
#endif

#include <emmintrin.h>
#if BRAMTOLIX_WIDE_UNITS
// GCC 12 takes the AVX-512 header's undefined vectors for uninitialised ones.
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
#endif

#include <bit>

namespace bramtolix::blocks {

// A mask answers for each unit of a block whether it is one that was asked
// for: two bits a unit, the first unit's lowest (as _mm_movemask_epi8 gives);
// for bytes, one bit a byte.
using Mask = unsigned;

inline __m128i Load(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

inline void Store(void* at, __m128i block) {
    _mm_storeu_si128(static_cast<__m128i*>(at), block);
}

// The units equal to any of `values`.
template <char16_t... Values>
inline Mask UnitsEqualToAny(__m128i units) {
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(Values))))),
     ...);
    return static_cast<Mask>(_mm_movemask_epi8(any));
}

// The bytes equal to any of `values`, one bit a byte, the first byte's lowest.
template <char... Values>
inline Mask BytesEqualToAny(__m128i bytes) {
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Values)))), ...);
    return static_cast<Mask>(_mm_movemask_epi8(any));
}

// The bytes below `bound` (below 0x80) and the bytes from 0x80 on.
inline Mask BytesBelowOrBeyondAscii(__m128i bytes, char bound) {
    return static_cast<Mask>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(bound))));
}

// The bytes, with "A" to "Z" made "a" to "z".
inline __m128i LowerAsciiLetters(__m128i bytes) {
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
    return _mm_or_si128(bytes, _mm_and_si128(letters, _mm_set1_epi8(0x20)));
}

// The byte of the first bit that `mask` sets (`mask` is not 0).
inline size_t FirstByte(Mask mask) {
    return static_cast<size_t>(std::countr_zero(mask));
}

// The byte of the last bit that `mask` sets (`mask` is not 0).
inline size_t LastByte(Mask mask) {
    return static_cast<size_t>(31 - std::countl_zero(mask));
}

// The units from U+0080 on.
inline Mask UnitsBeyondAscii(__m128i units) {
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    const auto ascii =
        static_cast<Mask>(_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())));
    return ~ascii & 0xFFFF;
}

// The units from U+D800 to U+DFFF, the halves of surrogate pairs.
inline Mask Surrogates(__m128i units) {
    const __m128i top = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
    return static_cast<Mask>(
        _mm_movemask_epi8(_mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)))));
}

// The units up to U+0020.
inline Mask UnitsUpToSpace(__m128i units) {
    const __m128i above = _mm_subs_epu16(units, _mm_set1_epi16(u' '));
    return static_cast<Mask>(_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())));
}

// The units before the first that `mask` marks (`mask` is not 0).
inline size_t UnitsBefore(Mask mask) {
    return static_cast<size_t>(std::countr_zero(mask)) / 2;
}

// Writes the eight units, each below U+0100, as eight bytes.
inline void StoreAsBytes(char* at, __m128i units) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(units, units));
}

}  // namespace bramtolix::blocks

#else
#define BRAMTOLIX_UNIT_BLOCKS 0
#endif
