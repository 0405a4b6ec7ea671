// The AVX-512 route: the SSE2 route's blocks (Sse2Blocks.h), built for
// AVX-512, and a step of its own: a name's units escaped eight at a time,
// each in a 64-bit lane of its bytes, an entity's too, all eight packed by
// one compress (PutBlock), without a jump for what the block holds.
// Built where GCC or Clang build for x86-64 Linux (MinGW does not keep the
// stack aligned for these registers); taken where the processor has every
// feature of kFeatures and the system keeps their registers.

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

#include "RouteSupport.h"
#include "Routes.h"
#include "TargetRegion.h"

BRAMTOLIX_TARGET_REGION("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")

namespace bramtolix::routes::avx512 {

namespace {

#include "sse2/Sse2Blocks.h"

inline __m512i Broadcast(long long value) {
    return _mm512_set1_epi64(value);
}

// The bytes of an entity, without their count.
constexpr long long EntityLane(std::string_view entity) {
    return static_cast<long long>(rules::BytesOf(entity) & ((rules::UnitBytes{1} << 56) - 1));
}

// Where a lane's unit is one that escaping replaces, the entity's bytes and
// length.
template <size_t... I>
inline void PutEntities(__m512i unit, __m512i& lanes, __m512i& lengths, std::index_sequence<I...>) {
    (
        [&] {
            constexpr rules::Entity kEntity = rules::kEntities[I];
            const __mmask8 is = _mm512_cmpeq_epi64_mask(unit, Broadcast(kEntity.unit));
            lanes = _mm512_mask_mov_epi64(lanes, is, Broadcast(EntityLane(kEntity.text)));
            lengths = _mm512_mask_mov_epi64(lengths, is,
                                            Broadcast(static_cast<long long>(kEntity.text.size())));
        }(),
        ...);
}

// The escaped bytes of the first `count` of eight units written at `out`
// (which has room for 64 bytes), with their code starts noted; answers the
// end. Each unit gets a
// 64-bit lane of its bytes, an entity's or its UTF-8's, and the bytes in use
// of all eight are packed by one compress.
[[gnu::always_inline]] inline char* PutBlock(char* out, __m128i units, size_t count,
                                             CaretPlaces& carets) {
    const __m512i unit = _mm512_cvtepu16_epi64(units);
    const __m512i low6 = Broadcast(0x3F);
    const __m512i continuation = Broadcast(0x80);
    const __m512i last = _mm512_or_si512(_mm512_and_si512(unit, low6), continuation);
    const __m512i middle =
        _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi64(unit, 6), low6), continuation);
    const __m512i two = _mm512_or_si512(
        _mm512_or_si512(_mm512_srli_epi64(unit, 6), Broadcast(0xC0)), _mm512_slli_epi64(last, 8));
    const __m512i three =
        _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi64(unit, 12), Broadcast(0xE0)),
                        _mm512_or_si512(_mm512_slli_epi64(middle, 8), _mm512_slli_epi64(last, 16)));
    const __mmask8 beyondOne = _mm512_cmpgt_epu64_mask(unit, Broadcast(0x7F));
    const __mmask8 beyondTwo = _mm512_cmpgt_epu64_mask(unit, Broadcast(0x7FF));
    __m512i lanes =
        _mm512_mask_mov_epi64(_mm512_mask_mov_epi64(unit, beyondOne, two), beyondTwo, three);
    __m512i lengths = _mm512_mask_mov_epi64(
        _mm512_mask_mov_epi64(Broadcast(1), beyondOne, Broadcast(2)), beyondTwo, Broadcast(3));
    PutEntities(unit, lanes, lengths, std::make_index_sequence<rules::kEntities.size()>());
    // The bytes in use: those of each lane's length, in the first `count` lanes.
    const __m512i inUse = _mm512_sub_epi64(
        _mm512_sllv_epi64(Broadcast(1), _mm512_slli_epi64(lengths, 3)), Broadcast(1));
    const __mmask64 used = _mm512_test_epi8_mask(inUse, inUse) & _bzhi_u64(~uint64_t{0}, 8 * count);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(used, lanes));

    // Where each lane starts: the sum of the lengths before it.
    const __m512i zero = _mm512_setzero_si512();
    __m512i sums = _mm512_add_epi64(lengths, _mm512_alignr_epi64(lengths, zero, 7));
    sums = _mm512_add_epi64(sums, _mm512_alignr_epi64(sums, zero, 6));
    sums = _mm512_add_epi64(sums, _mm512_alignr_epi64(sums, zero, 4));
    const __m512i starts = _mm512_add_epi64(_mm512_sub_epi64(sums, lengths),
                                            Broadcast(static_cast<long long>(out - carets.start)));
    const __mmask8 caretLanes =
        _mm512_cmpeq_epi64_mask(unit, Broadcast(rules::kCodeStart)) &
        static_cast<__mmask8>(_bzhi_u32(0xFF, static_cast<unsigned>(count)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(carets.places + carets.count),
                        _mm512_cvtepi64_epi32(_mm512_maskz_compress_epi64(caretLanes, starts)));
    carets.count += static_cast<size_t>(std::popcount(static_cast<unsigned>(caretLanes)));
    return out + std::popcount(used);
}

// Writes the bytes of `text` escaped at `out`, as the SSE2 route does, with
// PutBlock for each block; the last units are loaded under a mask.
template <bool Separators>
char* EscapeToBytes(char* out, std::u16string_view text, CaretPlaces& carets, bool& surrogates) {
    const char16_t* next = text.data();
    const char16_t* const end = next + text.size();
    Mask found = 0;
    for (; static_cast<size_t>(end - next) >= kUnits; next += kUnits) {
        __m128i block = Load(next);
        if constexpr (Separators) block = WithoutSeparators<char16_t>(block);
        found |= Surrogates(block);
        out = PutBlock(out, block, kUnits, carets);
    }
    if (next != end) {
        const auto count = static_cast<unsigned>(end - next);
        __m128i block = _mm_maskz_loadu_epi16(static_cast<__mmask8>(_bzhi_u32(0xFF, count)), next);
        if constexpr (Separators) block = WithoutSeparators<char16_t>(block);
        found |= Surrogates(block);
        out = PutBlock(out, block, count, carets);
    }
    surrogates = found != 0;
    return out;
}

#include "IconColumnSteps.h"
#include "NameColumnPasses.h"

}  // namespace

}  // namespace bramtolix::routes::avx512

BRAMTOLIX_END_TARGET_REGION

namespace bramtolix::routes {

extern const ColumnRoute kAvx512Route{"avx512", &avx512::PutName, &avx512::PutIcon};

bool ProcessorHasAvx512Route() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
}

}  // namespace bramtolix::routes
