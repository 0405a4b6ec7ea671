// The AVX-512 route: the SSE2 route's blocks (Sse2Blocks.h), built for
// AVX-512, and three steps of its own:
// - a name's units escaped eight at a time, each in a 64-bit lane of its
//   bytes, an entity's too, all eight packed by one compress (PutBlock),
//   which also notes the bytes that start units;
// - the colour codes' ends found from those bits by one BMI2 deposit each
//   (FindCodeEnds), without reading the bytes again;
// - an icon's file name of up to 64 bytes looked up in the code page's table
//   by gathers, sixteen characters at a time (PutIconBytes).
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

constexpr bool kNotesUnitStarts = true;

inline __m512i Broadcast(long long value) {
    return _mm512_set1_epi64(value);
}

// The bytes of an entity, without their count.
constexpr long long EntityLane(std::string_view entity) {
    return static_cast<long long>(rules::BytesOf(entity) & ((rules::UnitBytes{1} << 56) - 1));
}

// Where a lane's unit is one that escaping replaces, the entity's bytes and
// length; answers those lanes.
template <size_t... I>
inline __mmask8 PutEntities(__m512i unit, __m512i& lanes, __m512i& lengths,
                            std::index_sequence<I...>) {
    __mmask8 entities = 0;
    (
        [&] {
            constexpr rules::Entity kEntity = rules::kEntities[I];
            const __mmask8 is = _mm512_cmpeq_epi64_mask(unit, Broadcast(kEntity.unit));
            lanes = _mm512_mask_mov_epi64(lanes, is, Broadcast(EntityLane(kEntity.text)));
            lengths = _mm512_mask_mov_epi64(lengths, is,
                                            Broadcast(static_cast<long long>(kEntity.text.size())));
            entities |= is;
        }(),
        ...);
    return entities;
}

// The escaped bytes of the first `count` of eight units written at `out`
// (which has room for 64 bytes), with their code starts noted, and with
// `NoteStarts` the bytes that start units; answers the end. Each unit gets a
// 64-bit lane of its bytes, an entity's or its UTF-8's, and the bytes in use
// of all eight are packed by one compress.
template <bool NoteStarts>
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
    const __mmask8 entities =
        PutEntities(unit, lanes, lengths, std::make_index_sequence<rules::kEntities.size()>());
    // The bytes in use: those of each lane's length, in the first `count` lanes.
    const __m512i inUse = _mm512_sub_epi64(
        _mm512_sllv_epi64(Broadcast(1), _mm512_slli_epi64(lengths, 3)), Broadcast(1));
    const __mmask64 used = _mm512_test_epi8_mask(inUse, inUse) & _bzhi_u64(~uint64_t{0}, 8 * count);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(used, lanes));

    const auto written = static_cast<size_t>(out - carets.start);
    if constexpr (NoteStarts) {
        // The bytes that start units: the first of each lane, every one of an
        // entity's.
        const __m512i startBytes = _mm512_mask_mov_epi64(Broadcast(0xFF), entities, inUse);
        const uint64_t unitStarts = _pext_u64(_mm512_test_epi8_mask(startBytes, startBytes), used);
        __extension__ using Word128 = unsigned __int128;
        const Word128 shifted = Word128{unitStarts} << (written % 64);
        carets.unitStarts[written / 64] |= static_cast<uint64_t>(shifted);
        carets.unitStarts[written / 64 + 1] = static_cast<uint64_t>(shifted >> 64);
    }

    // Where each lane starts: the sum of the lengths before it.
    const __m512i zero = _mm512_setzero_si512();
    __m512i sums = _mm512_add_epi64(lengths, _mm512_alignr_epi64(lengths, zero, 7));
    sums = _mm512_add_epi64(sums, _mm512_alignr_epi64(sums, zero, 6));
    sums = _mm512_add_epi64(sums, _mm512_alignr_epi64(sums, zero, 4));
    const __m512i starts = _mm512_add_epi64(_mm512_sub_epi64(sums, lengths),
                                            Broadcast(static_cast<long long>(written)));
    const __mmask8 caretLanes =
        _mm512_cmpeq_epi64_mask(unit, Broadcast(rules::kCodeStart)) &
        static_cast<__mmask8>(_bzhi_u32(0xFF, static_cast<unsigned>(count)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(carets.places + carets.count),
                        _mm512_cvtepi64_epi32(_mm512_maskz_compress_epi64(caretLanes, starts)));
    carets.count += static_cast<size_t>(std::popcount(static_cast<unsigned>(caretLanes)));
    return out + std::popcount(used);
}

// Writes the bytes of `text` escaped at `out`, as the SSE2 route does, with
// PutBlock for each block; the last units are loaded under a mask. A name
// with a code start (no `Separators`) has the bytes that start units noted,
// for FindCodeEnds.
template <bool Separators>
char* EscapeToBytes(char* out, std::u16string_view text, CaretPlaces& carets, bool& surrogates) {
    const char16_t* next = text.data();
    const char16_t* const end = next + text.size();
    Mask found = 0;
    for (; static_cast<size_t>(end - next) >= kUnits; next += kUnits) {
        __m128i block = Load(next);
        if constexpr (Separators) block = WithoutSeparators<char16_t>(block);
        found |= Surrogates(block);
        out = PutBlock<!Separators>(out, block, kUnits, carets);
    }
    if (next != end) {
        const auto count = static_cast<unsigned>(end - next);
        __m128i block = _mm_maskz_loadu_epi16(static_cast<__mmask8>(_bzhi_u32(0xFF, count)), next);
        if constexpr (Separators) block = WithoutSeparators<char16_t>(block);
        found |= Surrogates(block);
        out = PutBlock<!Separators>(out, block, count, carets);
    }
    surrogates = found != 0;
    return out;
}

// The ends of the codes noted in `buffers`, from a bit for each byte of the
// text that starts a unit, 64 at a time; a code ends where the unit after its
// last starts, which one deposit of BMI2 finds. Answers whether the last code
// is whole. With `startsNoted` the bits are those EscapeToBytes noted; else
// they are worked out from the text.
bool FindCodeEnds(NameColumnBuffers& buffers, bool startsNoted) {
    const std::string_view text = buffers.text;
    const size_t words = text.size() / 64 + 2;
    uint64_t* const starts = buffers.unitStarts.data();
    if (startsNoted) {
        // The escape wrote every word up to the one after its last block's
        // start; when that block ran into the next word, the word after is
        // still an earlier name's. A code cut short reads it.
        starts[words - 1] = 0;
    } else {
        const __m512i top2 = _mm512_set1_epi8(static_cast<char>(0xC0));
        const __m512i continuation = _mm512_set1_epi8(static_cast<char>(0x80));
        for (size_t word = 0; word + 1 < words; ++word) {
            const __m512i bytes = _mm512_loadu_si512(text.data() + 64 * word);
            starts[word] = _mm512_cmpneq_epi8_mask(_mm512_and_si512(bytes, top2), continuation);
        }
        // None past the end of the text.
        starts[words - 2] &= _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(text.size() % 64));
        starts[words - 1] = 0;
    }
    bool whole = true;  // the last code's
    for (size_t k = 0; k < buffers.caretCount; ++k) {
        const size_t caret = buffers.carets[k];
        const size_t word = caret / 64;
        __extension__ using Word128 = unsigned __int128;
        const auto unitStarts =
            static_cast<uint64_t>((Word128{starts[word + 1]} << 64 | starts[word]) >> (caret % 64));
        const uint64_t after = _pdep_u64(uint64_t{1} << rules::kColourCodeUnits, unitStarts);
        whole = _pdep_u64(uint64_t{1} << (rules::kColourCodeUnits - 1), unitStarts) != 0;
        buffers.codeEnds[k] = static_cast<uint32_t>(
            after != 0 ? caret + static_cast<size_t>(std::countr_zero(after)) : text.size());
    }
    return whole;
}

// The icon column of up to 64 bytes at once: for each lead byte, its pair's
// entry, looked up by a gather, sixteen at a time. A pair that is a character
// makes its lead byte start a pair; of a run of such lead bytes in a row,
// every other one does, from the first, since each pair takes the byte after
// it. An ASCII byte's entry is worked out in place, and only the bytes from
// 0x80 on that stand alone are looked up one by one. The entries of the bytes
// that start characters are packed together, and then their bytes.
template <size_t... I>
inline __mmask16 StandInsAt(__m512i byte, std::index_sequence<I...>) {
    return (_mm512_cmplt_epu32_mask(byte, _mm512_set1_epi32(rules::kIconControlsBelow)) | ... |
            _mm512_cmpeq_epi32_mask(byte, _mm512_set1_epi32(rules::kIconStandInFor[I])));
}

char* PutAtOnce(const IconColumnTable& table, char* out, const unsigned char* bytes, size_t count) {
    constexpr size_t kLanes = 16;
    constexpr size_t kMostChunks = 4;
    const uint32_t* const single = table.Singles();
    const uint32_t* const pairs = table.Pairs();
    const uint8_t* const leadFlags = table.LeadFlags();
    const uint64_t inText = _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(count));
    const __m512i all = _mm512_maskz_loadu_epi8(inText, bytes);
    const uint64_t high = _mm512_cmpge_epu8_mask(all, _mm512_set1_epi8(static_cast<char>(0x80)));
    // The lead bytes of 0x80 to 0xFF: a table of 128 flags, by the low seven bits.
    const __m512i flags = _mm512_permutex2var_epi8(_mm512_loadu_si512(leadFlags), all,
                                                   _mm512_loadu_si512(leadFlags + 64));
    const uint64_t leads = _mm512_test_epi8_mask(flags, flags) & high & (inText >> 1);

    __m512i paired[kMostChunks];
    uint64_t pairs64 = 0;  // the lead bytes whose pair is a character
    const size_t chunks = (count + kLanes - 1) / kLanes;
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        const auto leadLanes = static_cast<__mmask16>(leads >> (kLanes * chunk));
        const __m512i byte =
            _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(leadLanes, bytes + kLanes * chunk));
        const __m512i next =
            _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(leadLanes, bytes + kLanes * chunk + 1));
        const __m512i pairIndex = _mm512_add_epi32(
            _mm512_slli_epi32(_mm512_sub_epi32(byte, _mm512_set1_epi32(0x80)), 8), next);
        paired[chunk] =
            _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), leadLanes, pairIndex, pairs, 4);
        pairs64 |= uint64_t{_mm512_test_epi32_mask(paired[chunk], paired[chunk])}
                   << (kLanes * chunk);
    }
    // Runs of such lead bytes that start at an even place, and so the places
    // where pairs start: those of a run's own parity.
    constexpr uint64_t kEven = 0x5555555555555555;
    const uint64_t runStarts = pairs64 & ~(pairs64 << 1);
    const uint64_t fromEven = pairs64 & ~(pairs64 + (runStarts & kEven));
    const uint64_t pairStarts = (fromEven & kEven) | (pairs64 & ~fromEven & ~kEven);
    const uint64_t characters = inText & ~(pairStarts << 1);
    const uint64_t alone = characters & high & ~pairStarts;

    const __m512i one = _mm512_set1_epi32(1);
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        const auto lanes = static_cast<__mmask16>(inText >> (kLanes * chunk));
        const __m512i byte =
            _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(lanes, bytes + kLanes * chunk));
        // ASCII: "A" to "Z" lower-cased, the stand-in for what no file name holds.
        const __mmask16 letters = _mm512_cmpge_epu32_mask(byte, _mm512_set1_epi32('A')) &
                                  _mm512_cmple_epu32_mask(byte, _mm512_set1_epi32('Z'));
        const __mmask16 standIns =
            StandInsAt(byte, std::make_index_sequence<rules::kIconStandInFor.size()>());
        __m512i character = _mm512_mask_add_epi32(byte, letters, byte, _mm512_set1_epi32(0x20));
        character =
            _mm512_mask_mov_epi32(character, standIns, _mm512_set1_epi32(rules::kIconStandIn));
        __m512i entries = _mm512_or_si512(character, _mm512_slli_epi32(one, 24));
        const auto aloneLanes = static_cast<__mmask16>(alone >> (kLanes * chunk));
        if (aloneLanes != 0) {
            entries = _mm512_mask_i32gather_epi32(entries, aloneLanes, byte, single, 4);
        }
        entries = _mm512_mask_mov_epi32(
            entries, static_cast<__mmask16>(pairStarts >> (kLanes * chunk)), paired[chunk]);
        const __m512i packed = _mm512_maskz_compress_epi32(
            static_cast<__mmask16>(characters >> (kLanes * chunk)), entries);
        // An entry's bytes: as many as the count in its top byte.
        const __m512i inUse = _mm512_sub_epi32(
            _mm512_sllv_epi32(one, _mm512_slli_epi32(_mm512_srli_epi32(packed, 24), 3)), one);
        const uint64_t used = _mm512_test_epi8_mask(inUse, inUse);
        const auto written = static_cast<unsigned>(std::popcount(used));
        _mm512_mask_storeu_epi8(out, _bzhi_u64(~uint64_t{0}, written),
                                _mm512_maskz_compress_epi8(used, packed));
        out += written;
    }
    return out;
}

char* PutIconBytes(const IconColumnTable& table, char* out, std::string_view bytes) {
    if (bytes.size() <= 64) {
        return PutAtOnce(table, out, reinterpret_cast<const unsigned char*>(bytes.data()),
                         bytes.size());
    }
    return PutIconBytesByBlocks(table, out, bytes);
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
