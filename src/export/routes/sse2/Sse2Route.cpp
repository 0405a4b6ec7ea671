// The SSE2 route: eight units, or sixteen bytes, at once (Sse2Blocks.h).
// SSE2 is part of every x86-64 processor, so this route is always there.
#include <emmintrin.h>

#include "RouteSupport.h"
#include "Routes.h"

namespace bramtolix::routes::sse2 {

namespace {

#include "Sse2Blocks.h"

// The bytes of four units, one 32-bit lane a unit, lowest byte first, and in
// `lengths` their counts: one, one more past U+007F, one more past U+07FF
// (a mask lane is -1).
inline __m128i LaneBytes(__m128i units, __m128i& lengths) {
    const __m128i low6 = _mm_set1_epi32(0x3F);
    const __m128i continuation = _mm_set1_epi32(0x80);
    const __m128i last = _mm_or_si128(_mm_and_si128(units, low6), continuation);
    const __m128i middle =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(units, 6), low6), continuation);
    const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(units, 6), _mm_set1_epi32(0xC0)),
                                     _mm_slli_epi32(last, 8));
    const __m128i three =
        _mm_or_si128(_mm_or_si128(_mm_srli_epi32(units, 12), _mm_set1_epi32(0xE0)),
                     _mm_or_si128(_mm_slli_epi32(middle, 8), _mm_slli_epi32(last, 16)));
    const __m128i beyondOne = _mm_cmpgt_epi32(units, _mm_set1_epi32(0x7F));
    const __m128i beyondTwo = _mm_cmpgt_epi32(units, _mm_set1_epi32(0x7FF));
    lengths = _mm_sub_epi32(_mm_sub_epi32(_mm_set1_epi32(1), beyondOne), beyondTwo);
    return Select(beyondTwo, three, Select(beyondOne, two, units));
}

// The bytes of the first `count` of eight units, worked out together, noting
// the places of their code starts; an ASCII unit's entity is taken from the
// table in its lane's place, without a jump. Writes up to eight bytes past
// the end.
inline char* PutBlock(char* out, __m128i units, size_t count, CaretPlaces& carets) {
    using rules::UnitBytes;
    const __m128i zero = _mm_setzero_si128();
    alignas(16) uint32_t bytes[kUnits];
    alignas(16) uint32_t lengths[kUnits];
    alignas(16) char16_t unit[kUnits];
    __m128i firstLengths;
    __m128i lastLengths;
    Store(bytes, LaneBytes(_mm_unpacklo_epi16(units, zero), firstLengths));
    Store(bytes + 4, LaneBytes(_mm_unpackhi_epi16(units, zero), lastLengths));
    Store(lengths, firstLengths);
    Store(lengths + 4, lastLengths);
    Store(unit, units);
    const Mask entities = AnyOf<rules::kEntityUnits>(units);
    const Mask caretUnits = EqualTo(units, rules::kCodeStart);
    uint32_t* const places = carets.places;
    size_t found = carets.count;
#pragma GCC unroll 8
    for (size_t i = 0; i < kUnits; ++i) {
        const UnitBytes entity = 0 - UnitBytes{(entities >> (2 * i) & 1) != 0};
        const UnitBytes wanted = 0 - UnitBytes{i < count};
        const UnitBytes lane = bytes[i] | UnitBytes{lengths[i]} << 56;
        const UnitBytes put = (rules::kAsciiBytes[unit[i] & 0x7F] & entity) | (lane & ~entity);
        places[found] = static_cast<uint32_t>(out - carets.start);
        found += caretUnits >> (2 * i) & 1;
        std::memcpy(out, &put, sizeof put);
        out += (put >> 56) & wanted;
    }
    carets.count = found;
    return out;
}

// Writes the bytes of `text` escaped at `out`, which has room for
// rules::kMostBytesPerUnit bytes a unit and more, noting its code starts;
// answers the end, and whether a surrogate was among the units. With
// `Separators` the separators are written as their stand-ins too, for a name
// without a code start, which is then done. Eight units go at once: as they
// are when they are ASCII that nothing marks, else together (PutBlock); the
// last few as a block of their own.
template <bool Separators>
char* EscapeToBytes(char* out, std::u16string_view text, CaretPlaces& carets, bool& surrogates) {
    const char16_t* next = text.data();
    const char16_t* const end = next + text.size();
    Mask found = 0;
    const auto putBlock = [&](__m128i block, size_t count) {
        if constexpr (Separators) block = WithoutSeparators<char16_t>(block);
        const Mask beyond = UnitsBeyondAscii(block);
        const Mask marks = AnyOf<rules::kMarkedUnits>(block);
        found |= Surrogates(block);
        if ((beyond | marks) == 0) {
            StoreAsBytes(out, block);
            out += count;
        } else {
            out = PutBlock(out, block, count, carets);
        }
    };
    for (; static_cast<size_t>(end - next) >= kUnits; next += kUnits) putBlock(Load(next), kUnits);
    if (next != end) {
        const auto count = static_cast<size_t>(end - next);
        putBlock(LastUnits(text.data(), end, count), count);
    }
    surrogates = found != 0;
    return out;
}

#include "IconColumnSteps.h"
#include "NameColumnPasses.h"

}  // namespace

}  // namespace bramtolix::routes::sse2

namespace bramtolix::routes {

extern const ColumnRoute kSse2Route{"sse2", &sse2::PutName, &sse2::PutIcon};

}  // namespace bramtolix::routes
