#include "NameColumnUtf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "ItemNameText.h"
#include "UnitBlocks.h"
#include "UnitRoute.h"
#include "Utf.h"

#if BRAMTOLIX_UNIT_BLOCKS
#include <tmmintrin.h>
#endif

namespace bramtolix {

// How the column is written:
// - A name without "^" (FindCaret) is escaped, encoded and its separators
//   replaced in one pass, straight into the catalogue.
// - A name with "^" is escaped and turned into bytes first (Escape): each
//   UTF-16 unit becomes its own one to three bytes, as UTF-8 writes a unit
//   below U+10000, a surrogate too (as three bytes from ED A0 on, which UTF-8
//   itself never holds). So the bytes hold the units one for one: a unit
//   starts at every byte that is no continuation byte (80 to BF), and two
//   runs of units are equal when their bytes are. The colour codes are taken
//   from these bytes, seven units each.
// - Either way eight units go at once (EscapeToBytes), by the best route
//   the processor has (UnitRoute):
//   - with AVX-512, each unit in a 64-bit lane of its bytes, an entity's
//     too, all eight packed by one compress (PutBlockWide), which also notes
//     the bytes that start units, so that the codes' ends are found from
//     those bits without reading the bytes again (FindCodesWide);
//   - else ASCII that needs nothing as it is; other units each in a 32-bit
//     lane of its bytes (LaneBytes), the lanes packed by SSSE3 shuffles
//     where the processor has them (PutBlockShuffled), else, and for
//     entities, lane by lane (PutBlock).
// - Each colour pass then writes out what no later pass can change: the text
//   before its "^", and its tag when the colour holds no "^". A code starts
//   with "^", so its other copies can only start at the "^" after it: when
//   none of them is a copy and the tag holds no "^", the next pass goes on in
//   the same text; otherwise the rest is rewritten, its "^" noted as it is.
// - The closing tags are counted and written last. They become text only when
//   a code, or a copy of it, could reach into them: when a "^" lies among the
//   last six units of the text.
// - Every piece is written with "|" as "!" and CR and LF as spaces, sixteen
//   bytes at a time (PutSeparated); the separators are ASCII, so no other
//   byte is taken for one.
// - Last, when the name held a surrogate, the column's surrogates are made
//   UTF-8 (JoinSurrogates): a high one right before a low one as the four
//   bytes of their code point, any other as U+FFFD, exactly as the UTF-8 of
//   the finished UTF-16 text has them.
// The bytes behind the text go on for kSlackBytes past its end, so blocks are
// read whole; the room made in the catalogue has as much to spare.

namespace {

constexpr size_t kColourCodeUnits = 7;                      // "^" and six units of colour
constexpr size_t kMostCaretsInCode = kColourCodeUnits - 1;  // after its own
constexpr std::string_view kTagStart = "<font color=#";
// The tag's start with room to be copied as one block.
alignas(16) constexpr char kTagStartBlock[16] = "<font color=#";
constexpr std::string_view kClosingTag = "</font>";
constexpr size_t kMostBytesPerUnit = 6;  // "&quot;"; three for a unit beyond ASCII
constexpr size_t kSlackBytes = 64;

// What Escape writes for a unit: up to seven bytes, lowest first, and their
// count in the top byte.
using UnitBytes = uint64_t;

constexpr UnitBytes BytesOf(std::string_view text) {
    UnitBytes bytes = UnitBytes{text.size()} << 56;
    for (size_t i = 0; i < text.size(); ++i) {
        bytes |= UnitBytes{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return bytes;
}

// The entity of " & < >.
constexpr std::string_view Entity(char16_t unit) {
    return unit == u'"' ? "&quot;" : unit == u'&' ? "&amp;" : unit == u'<' ? "&lt;" : "&gt;";
}

// The ASCII units: the entities of " & < >, every other unit itself.
constexpr std::array<UnitBytes, 0x80> kAsciiBytes = [] {
    std::array<UnitBytes, 0x80> table{};
    for (size_t unit = 0; unit < table.size(); ++unit) table[unit] = UnitBytes{1} << 56 | unit;
    for (const char16_t unit : {u'"', u'&', u'<', u'>'}) table[unit] = BytesOf(Entity(unit));
    return table;
}();

#if !BRAMTOLIX_UNIT_BLOCKS
// Without SSE2 the units go one at a time (EscapeToBytes).

// The bytes of one unit: an ASCII unit as the table has them, any other in
// two or three bytes. Chosen by masks, without a jump, so that names mixing
// scripts cost no mispredicted branch.
inline UnitBytes BytesOfUnit(char16_t unit) {
    const UnitBytes code = unit;
    const UnitBytes two = (0xC0 | code >> 6) | (0x80 | (code & 0x3F)) << 8 | UnitBytes{2} << 56;
    const UnitBytes three = (0xE0 | code >> 12) | (0x80 | (code >> 6 & 0x3F)) << 8 |
                            (0x80 | (code & 0x3F)) << 16 | UnitBytes{3} << 56;
    const UnitBytes ascii = 0 - UnitBytes{code < 0x80};
    const UnitBytes short2 = 0 - UnitBytes{code < 0x800};
    return (kAsciiBytes[code & 0x7F] & ascii) | (~ascii & ((two & short2) | (three & ~short2)));
}

constexpr bool IsSurrogate(char16_t unit) {
    return (unit & 0xF800) == 0xD800;
}

// A separator of the catalogue as the column writes it: "!" for "|", a space
// for CR and LF; any other unit as it is.
constexpr char16_t WithoutSeparator(char16_t unit) {
    return unit == u'|' ? u'!' : unit == u'\r' || unit == u'\n' ? u' ' : unit;
}
#endif

// Where Escape notes the places of the "^" it writes: one place a unit and a
// block more, whether the unit is a "^" or not; only those of "^" are counted.
struct CaretPlaces {
    const char* start;  // of the bytes written
    uint32_t* places;
    size_t count = 0;
    // Where the AVX-512 route notes, for a name with "^", a bit for each byte
    // written that starts a unit, 64 a word; its first word zero.
    uint64_t* unitStarts = nullptr;
};

// The place of the first "^" in `text`, or its size when it holds none.
size_t FindCaret(std::u16string_view text) {
    size_t at = 0;
#if BRAMTOLIX_UNIT_BLOCKS
    for (; text.size() - at >= blocks::kUnits; at += blocks::kUnits) {
        const blocks::Mask carets = blocks::UnitsEqualToAny<u'^'>(blocks::Load(text.data() + at));
        if (carets != 0) return at + blocks::UnitsBefore(carets);
    }
#endif
    return std::min(text.find(u'^', at), text.size());
}

#if BRAMTOLIX_UNIT_BLOCKS
inline __m128i Select(__m128i mask, __m128i ifSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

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
// the places of their "^"; an ASCII unit's entity is taken from the table in
// its lane's place, without a jump. Writes up to eight bytes past the end.
inline char* PutBlock(char* out, __m128i units, size_t count, CaretPlaces& carets) {
    const __m128i zero = _mm_setzero_si128();
    alignas(16) uint32_t bytes[blocks::kUnits];
    alignas(16) uint32_t lengths[blocks::kUnits];
    alignas(16) char16_t unit[blocks::kUnits];
    __m128i firstLengths;
    __m128i lastLengths;
    blocks::Store(bytes, LaneBytes(_mm_unpacklo_epi16(units, zero), firstLengths));
    blocks::Store(bytes + 4, LaneBytes(_mm_unpackhi_epi16(units, zero), lastLengths));
    blocks::Store(lengths, firstLengths);
    blocks::Store(lengths + 4, lastLengths);
    blocks::Store(unit, units);
    const blocks::Mask entities = blocks::UnitsEqualToAny<u'"', u'&', u'<', u'>'>(units);
    const blocks::Mask caretUnits = blocks::UnitsEqualToAny<u'^'>(units);
    uint32_t* const places = carets.places;
    size_t found = carets.count;
#pragma GCC unroll 8
    for (size_t i = 0; i < blocks::kUnits; ++i) {
        const UnitBytes entity = 0 - UnitBytes{(entities >> (2 * i) & 1) != 0};
        const UnitBytes wanted = 0 - UnitBytes{i < count};
        const UnitBytes lane = bytes[i] | UnitBytes{lengths[i]} << 56;
        const UnitBytes put = (kAsciiBytes[unit[i] & 0x7F] & entity) | (lane & ~entity);
        places[found] = static_cast<uint32_t>(out - carets.start);
        found += caretUnits >> (2 * i) & 1;
        std::memcpy(out, &put, sizeof put);
        out += (put >> 56) & wanted;
    }
    carets.count = found;
    return out;
}

// With SSSE3, four lanes of LaneBytes are packed together by one shuffle,
// chosen by their byte counts: the index holds each lane's count less one,
// its low bits in bits 0 to 3 and its high bits in bits 4 to 7 (as two
// movemasks give them). For each index: the shuffle, where each lane's bytes
// start, and the bytes of all four.
struct LanePacking {
    std::array<std::array<uint8_t, blocks::kBytes>, 256> shuffle{};
    std::array<std::array<uint8_t, 4>, 256> laneStart{};
    std::array<uint8_t, 256> bytes{};
};
constexpr LanePacking kLanePacking = [] {
    LanePacking packing;
    for (unsigned index = 0; index < 256; ++index) {
        unsigned at = 0;
        auto& shuffle = packing.shuffle[index];
        shuffle.fill(0x80);  // a byte of zero
        for (unsigned lane = 0; lane < 4; ++lane) {
            const unsigned count = 1 + ((index >> lane) & 1) + 2 * ((index >> (4 + lane)) & 1);
            packing.laneStart[index][lane] = static_cast<uint8_t>(at);
            for (unsigned byte = 0; byte < count && byte < 3; ++byte) {
                shuffle[at++] = static_cast<uint8_t>(4 * lane + byte);
            }
        }
        packing.bytes[index] = static_cast<uint8_t>(at);
    }
    return packing;
}();

// The index of kLanePacking for four lanes' byte counts (1 to 3).
inline unsigned PackingIndex(__m128i lengths) {
    const __m128i less = _mm_sub_epi32(lengths, _mm_set1_epi32(1));
    const auto low =
        static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(less, 31))));
    const auto high =
        static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(less, 30))));
    return low | high << 4;
}

// PutBlock for eight units without an entity, each half packed by one
// shuffle; the places of "^" from where their lanes start.
__attribute__((target("ssse3"))) char* PutBlockShuffled(char* out, __m128i units, size_t count,
                                                        CaretPlaces& carets) {
    const __m128i zero = _mm_setzero_si128();
    __m128i firstLengths;
    __m128i lastLengths;
    const __m128i firstBytes = LaneBytes(_mm_unpacklo_epi16(units, zero), firstLengths);
    const __m128i lastBytes = LaneBytes(_mm_unpackhi_epi16(units, zero), lastLengths);
    const unsigned first = PackingIndex(firstLengths);
    const unsigned last = PackingIndex(lastLengths);
    const auto* const firstShuffle = kLanePacking.shuffle[first].data();
    const auto* const lastShuffle = kLanePacking.shuffle[last].data();
    const size_t firstBytesCount = kLanePacking.bytes[first];
    blocks::Store(out, _mm_shuffle_epi8(firstBytes, blocks::Load(firstShuffle)));
    blocks::Store(out + firstBytesCount, _mm_shuffle_epi8(lastBytes, blocks::Load(lastShuffle)));

    // Where each lane starts, and the end after the first `count` lanes.
    alignas(16) uint8_t starts[blocks::kUnits + 1];
    for (size_t lane = 0; lane < 4; ++lane) {
        starts[lane] = kLanePacking.laneStart[first][lane];
        starts[4 + lane] =
            static_cast<uint8_t>(firstBytesCount + kLanePacking.laneStart[last][lane]);
    }
    starts[blocks::kUnits] = static_cast<uint8_t>(firstBytesCount + kLanePacking.bytes[last]);
    const blocks::Mask caretUnits = blocks::UnitsEqualToAny<u'^'>(units);
    if (caretUnits != 0) {
        uint32_t* const places = carets.places;
        size_t found = carets.count;
        const auto base = static_cast<uint32_t>(out - carets.start);
#pragma GCC unroll 8
        for (size_t i = 0; i < blocks::kUnits; ++i) {
            places[found] = base + starts[i];
            found += caretUnits >> (2 * i) & 1;
        }
        carets.count = found;
    }
    return out + starts[count];
}

// The last `count` units before `end` (fewer than eight, at least one) as a
// block, the rest of it zeros. Only the text's own units are read, from
// `begin` on.
inline __m128i LastUnits(const char16_t* begin, const char16_t* end, size_t count) {
    if (static_cast<size_t>(end - begin) < blocks::kUnits) {
        alignas(16) char16_t units[blocks::kUnits] = {};
        std::memcpy(units, begin, count * sizeof(char16_t));
        return blocks::Load(units);
    }
    // The last block shifted down, in general registers: a block stored and
    // loaded again at another offset would wait for the store.
    __extension__ using Units128 = unsigned __int128;
    Units128 block;
    std::memcpy(&block, end - blocks::kUnits, sizeof block);
    block >>= 16 * (blocks::kUnits - count);
    return _mm_set_epi64x(static_cast<long long>(static_cast<uint64_t>(block >> 64)),
                          static_cast<long long>(static_cast<uint64_t>(block)));
}
#endif

#if BRAMTOLIX_UNIT_BLOCKS
inline __m128i WithoutSeparators(__m128i units) {
    const __m128i bar = _mm_cmpeq_epi16(units, _mm_set1_epi16(u'|'));
    const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'\r')),
                                        _mm_cmpeq_epi16(units, _mm_set1_epi16(u'\n')));
    units = Select(bar, _mm_set1_epi16(u'!'), units);
    return Select(breaks, _mm_set1_epi16(u' '), units);
}
#endif

#if BRAMTOLIX_WIDE_UNITS
// The bytes of an entity, without their count.
constexpr long long EntityLane(std::string_view entity) {
    return static_cast<long long>(BytesOf(entity) & ((UnitBytes{1} << 56) - 1));
}

BRAMTOLIX_WIDE_TARGET inline __m512i Broadcast(long long value) {
    return _mm512_set1_epi64(value);
}

// Where `unit` is `Of`, the entity's bytes and length.
template <char16_t Of>
BRAMTOLIX_WIDE_TARGET inline void PutEntity(__m512i unit, __m512i& lanes, __m512i& lengths) {
    constexpr std::string_view kEntity = Entity(Of);
    constexpr long long kLane = EntityLane(kEntity);
    const __mmask8 is = _mm512_cmpeq_epi64_mask(unit, Broadcast(Of));
    lanes = _mm512_mask_mov_epi64(lanes, is, Broadcast(kLane));
    lengths = _mm512_mask_mov_epi64(lengths, is, Broadcast(static_cast<long long>(kEntity.size())));
}

// The escaped bytes of the first `count` of eight units written at `out`
// (which has room for 64 bytes), with their "^" noted, and with `NoteStarts`
// the bytes that start units; answers the end. Each unit gets a 64-bit lane
// of its bytes, an entity's or its UTF-8's, and the bytes in use of all eight
// are packed by one compress.
template <bool NoteStarts>
[[gnu::always_inline]] BRAMTOLIX_WIDE_TARGET inline char* PutBlockWide(char* out, __m128i units,
                                                                       size_t count,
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
    PutEntity<u'"'>(unit, lanes, lengths);
    PutEntity<u'&'>(unit, lanes, lengths);
    PutEntity<u'<'>(unit, lanes, lengths);
    PutEntity<u'>'>(unit, lanes, lengths);
    // The bytes in use: those of each lane's length, in the first `count` lanes.
    const __m512i inUse = _mm512_sub_epi64(
        _mm512_sllv_epi64(Broadcast(1), _mm512_slli_epi64(lengths, 3)), Broadcast(1));
    const __mmask64 used = _mm512_test_epi8_mask(inUse, inUse) & _bzhi_u64(~uint64_t{0}, 8 * count);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(used, lanes));

    const auto written = static_cast<size_t>(out - carets.start);
    if constexpr (NoteStarts) {
        // The bytes that start units: the first of each lane, every one of an
        // entity's.
        const __mmask8 entities = _mm512_cmpgt_epu64_mask(lengths, Broadcast(3));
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
        _mm512_cmpeq_epi64_mask(unit, Broadcast(u'^')) &
        static_cast<__mmask8>(_bzhi_u32(0xFF, static_cast<unsigned>(count)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(carets.places + carets.count),
                        _mm512_cvtepi64_epi32(_mm512_maskz_compress_epi64(caretLanes, starts)));
    carets.count += static_cast<size_t>(std::popcount(static_cast<unsigned>(caretLanes)));
    return out + std::popcount(used);
}

// EscapeToBytes with PutBlockWide for each block; the last units are loaded
// under a mask. A name with "^" (no `Separators`) has the bytes that start
// units noted, for the colour passes.
template <bool Separators>
BRAMTOLIX_WIDE_TARGET char* EscapeToBytesWide(char* out, std::u16string_view text,
                                              CaretPlaces& carets, bool& surrogates) {
    const char16_t* next = text.data();
    const char16_t* const end = next + text.size();
    blocks::Mask found = 0;
    for (; static_cast<size_t>(end - next) >= blocks::kUnits; next += blocks::kUnits) {
        __m128i block = blocks::Load(next);
        if constexpr (Separators) block = WithoutSeparators(block);
        found |= blocks::Surrogates(block);
        out = PutBlockWide<!Separators>(out, block, blocks::kUnits, carets);
    }
    if (next != end) {
        const auto count = static_cast<unsigned>(end - next);
        __m128i block = _mm_maskz_loadu_epi16(static_cast<__mmask8>(_bzhi_u32(0xFF, count)), next);
        if constexpr (Separators) block = WithoutSeparators(block);
        found |= blocks::Surrogates(block);
        out = PutBlockWide<!Separators>(out, block, count, carets);
    }
    surrogates = found != 0;
    return out;
}
#endif

// Writes the bytes of `text` escaped at `out`, which has room for
// kMostBytesPerUnit bytes a unit and kSlackBytes more, noting its "^";
// answers the end, and whether a surrogate was among the units. With
// `Separators` the catalogue's separators are written as the column has them
// too, for a name without "^", which is then done. Eight units go at once: as
// they are when they are ASCII without an entity or "^", else together
// (PutBlock); the last few as a block of their own.
template <bool Separators>
char* EscapeToBytes(char* out, std::u16string_view text, CaretPlaces& carets, bool& surrogates) {
#if BRAMTOLIX_WIDE_UNITS
    if (CurrentUnitRoute() == UnitRoute::Compress) {
        return EscapeToBytesWide<Separators>(out, text, carets, surrogates);
    }
#endif
    const char16_t* next = text.data();
    const char16_t* const end = next + text.size();
#if BRAMTOLIX_UNIT_BLOCKS
    blocks::Mask found = 0;
    const auto putBlock = [&](__m128i block, size_t count) {
        if constexpr (Separators) block = WithoutSeparators(block);
        const blocks::Mask beyond = blocks::UnitsBeyondAscii(block);
        const blocks::Mask marks = blocks::UnitsEqualToAny<u'"', u'&', u'<', u'>', u'^'>(block);
        found |= blocks::Surrogates(block);
        if ((beyond | marks) == 0) {
            blocks::StoreAsBytes(out, block);
            out += count;
        } else if (CurrentUnitRoute() == UnitRoute::Shuffles &&
                   blocks::UnitsEqualToAny<u'"', u'&', u'<', u'>'>(block) == 0) {
            out = PutBlockShuffled(out, block, count, carets);
        } else {
            out = PutBlock(out, block, count, carets);
        }
    };
    for (; static_cast<size_t>(end - next) >= blocks::kUnits; next += blocks::kUnits) {
        putBlock(blocks::Load(next), blocks::kUnits);
    }
    if (next != end) {
        const auto count = static_cast<size_t>(end - next);
        putBlock(LastUnits(text.data(), end, count), count);
    }
    surrogates = found != 0;
#else
    bool found = false;
    for (; next != end; ++next) {
        const char16_t unit = Separators ? WithoutSeparator(*next) : *next;
        found |= IsSurrogate(unit);
        carets.places[carets.count] = static_cast<uint32_t>(out - carets.start);
        carets.count += unit == u'^';
        const UnitBytes bytes = BytesOfUnit(unit);
        std::memcpy(out, &bytes, sizeof bytes);
        out += bytes >> 56;
    }
    surrogates = found;
#endif
    return out;
}

// Copies `count` bytes with "|" as "!" and CR and LF as spaces; answers the
// end. Reads and writes whole blocks, so up to fifteen bytes past both ends.
inline char* PutSeparated(char* out, const char* from, size_t count) {
#if BRAMTOLIX_UNIT_BLOCKS
    // The first block goes whatever the count: most pieces fit in it.
    size_t at = 0;
    do {
        __m128i bytes = blocks::Load(from + at);
        const __m128i bar = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('|'));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        bytes = Select(bar, _mm_set1_epi8('!'), bytes);
        blocks::Store(out + at, Select(breaks, _mm_set1_epi8(' '), bytes));
        at += blocks::kBytes;
    } while (at < count);
#else
    for (size_t at = 0; at < count; ++at) {
        const char byte = from[at];
        out[at] = byte == '|' ? '!' : byte == '\r' || byte == '\n' ? ' ' : byte;
    }
#endif
    return out + count;
}

inline char* PutSeparated(char* out, std::string_view bytes) {
    return PutSeparated(out, bytes.data(), bytes.size());
}

// Writes `count` closing tags, eight bytes at a time; the first four whatever
// the count, since a name seldom holds more colour codes.
inline char* PutClosingTags(char* out, size_t count) {
    static_assert(kClosingTag.size() < sizeof(UnitBytes));
    static_assert(4 * kClosingTag.size() + 1 <= kSlackBytes);
    constexpr UnitBytes kTag = BytesOf(kClosingTag);
    for (size_t i = 0; i < 4; ++i) std::memcpy(out + i * kClosingTag.size(), &kTag, sizeof kTag);
    for (size_t i = 4; i < count; ++i)
        std::memcpy(out + i * kClosingTag.size(), &kTag, sizeof kTag);
    return out + count * kClosingTag.size();
}

// Copies `count` bytes sixteen at a time, so up to fifteen past both ends;
// the first block whatever the count.
inline char* PutCopy(char* out, const char* from, size_t count) {
#if BRAMTOLIX_UNIT_BLOCKS
    size_t at = 0;
    do {
        blocks::Store(out + at, blocks::Load(from + at));
        at += blocks::kBytes;
    } while (at < count);
    return out + count;
#else
    return std::copy(from, from + count, out);
#endif
}

#if !BRAMTOLIX_UNIT_BLOCKS
bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
#endif

// Whether the bytes at `at` are a surrogate: ED A0 to ED BF, then one more.
bool IsSurrogateAt(const char* at, const char* end, unsigned& value) {
    if (end - at < 3 || static_cast<unsigned char>(at[0]) != 0xED ||
        static_cast<unsigned char>(at[1]) < 0xA0) {
        return false;
    }
    value = 0xD000 | (static_cast<unsigned char>(at[1]) & 0x3F) << 6 |
            (static_cast<unsigned char>(at[2]) & 0x3F);
    return true;
}

// The first byte ED from `from` on, or `end`; reads whole blocks, so up to
// fifteen bytes past `end`.
const char* FindSurrogateLead(const char* from, const char* end) {
#if BRAMTOLIX_UNIT_BLOCKS
    for (; from < end; from += blocks::kBytes) {
        const blocks::Mask leads =
            blocks::BytesEqualToAny<static_cast<char>(0xED)>(blocks::Load(from));
        if (leads != 0) return std::min(from + blocks::FirstByte(leads), end);
    }
    return end;
#else
    return std::find(from, end, static_cast<char>(0xED));
#endif
}

// Makes the surrogates among the bytes from `begin` to `end` UTF-8, in place:
// a high one right before a low one as their code point, any other as
// U+FFFD. Answers the new end; no other bytes change.
char* JoinSurrogates(char* begin, char* end) {
    char* out = begin;
    for (const char* next = begin; next != end;) {
        unsigned high = 0;
        if (!IsSurrogateAt(next, end, high)) {
            // Up to the next byte that may start one.
            const char* const stretch = FindSurrogateLead(next + 1, end);
            std::memmove(out, next, static_cast<size_t>(stretch - next));
            out += stretch - next;
            next = stretch;
            continue;
        }
        unsigned low = 0;
        if (IsHighSurrogate(static_cast<char16_t>(high)) && IsSurrogateAt(next + 3, end, low) &&
            IsLowSurrogate(static_cast<char16_t>(low))) {
            out = PutUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
            next += 6;
        } else {
            out = PutUtf8(out, 0xFFFD);
            next += 3;
        }
    }
    return out;
}

}  // namespace

void NameColumnUtf8::Append(std::string& out, std::u16string_view stored) {
    scratch_.Clear();
    Put(scratch_, stored);
    out.append(scratch_.View());
}

void NameColumnUtf8::Put(LineBuffer& out, std::u16string_view stored) {
    const std::u16string_view trimmed = TrimControls(stored);
    const size_t columnStart = out.Size();
    if (FindCaret(trimmed) == trimmed.size()) {
        PutPlain(out, trimmed);
    } else {
        Escape(trimmed);
        PutColoured(out);
    }
    if (surrogates_) out.Done(JoinSurrogates(out.At(columnStart), out.At(out.Size())));
}

// A name without "^" goes straight to the column, in one pass.
void NameColumnUtf8::PutPlain(LineBuffer& out, std::u16string_view trimmed) {
    char* const start = out.Room(kMostBytesPerUnit * trimmed.size() + kSlackBytes);
    CaretPlaces none{start, CaretRoom(trimmed.size())};
    out.Done(EscapeToBytes<true>(start, trimmed, none, surrogates_));
}

uint64_t* NameColumnUtf8::StartsRoom(size_t bytes) {
    // A word for every 64 bytes, and two more: the words after the last.
    const size_t words = bytes / 64 + 3;
    if (unitStarts_.size() < words) unitStarts_.resize(words);
    unitStarts_[0] = 0;
    unitStarts_[1] = 0;
    return unitStarts_.data();
}

uint32_t* NameColumnUtf8::CaretRoom(size_t units) {
    // One place a unit and a block more (EscapeToBytes), and the places
    // past the last "^" (FindCodes).
    const size_t places = units + blocks::kUnits + kMostCaretsInCode;
    if (carets_.size() < places) carets_.resize(places);
    return carets_.data();
}

void NameColumnUtf8::Escape(std::u16string_view trimmed) {
    char* const start = SpareRoom(kMostBytesPerUnit * trimmed.size());
    CaretPlaces carets{start, CaretRoom(trimmed.size()), 0,
                       StartsRoom(kMostBytesPerUnit * trimmed.size())};
    TakeSpare(EscapeToBytes<false>(start, trimmed, carets, surrogates_));
    caretCount_ = carets.count;
    FindCodes(true);
}

inline NameColumnUtf8::Code NameColumnUtf8::CodeAt(size_t caret) const {
    const size_t left = text_.size() - caret;
#if BRAMTOLIX_UNIT_BLOCKS
    // The units that start within the next 32 bytes (seven units take at most
    // 21), one bit a byte; the code ends where the eighth starts.
    static_assert(3 * (kColourCodeUnits + 1) <= 2 * blocks::kBytes);
    const char* const at = text_.data() + caret;
    const auto starts = [](__m128i bytes) {
        const __m128i top2 = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xC0)));
        return ~static_cast<blocks::Mask>(_mm_movemask_epi8(
                   _mm_cmpeq_epi8(top2, _mm_set1_epi8(static_cast<char>(0x80))))) &
               0xFFFF;
    };
    uint64_t units = starts(blocks::Load(at)) | starts(blocks::Load(at + blocks::kBytes)) << 16;
    units &= (uint64_t{1} << std::min<size_t>(left, 2 * blocks::kBytes)) - 1;
#pragma GCC unroll 6
    for (size_t i = 0; i + 1 < kColourCodeUnits; ++i) units &= units - 1;
    const bool whole = units != 0;
    units &= units - 1;
    return {units != 0 ? caret + static_cast<size_t>(std::countr_zero(units)) : text_.size(),
            whole};
#else
    size_t end = caret;
    size_t count = 0;
    while (end < text_.size() && count < kColourCodeUnits) {
        ++end;
        ++count;
        while (end < text_.size() && IsContinuation(text_[end])) ++end;
    }
    (void)left;
    return {end, count == kColourCodeUnits};
#endif
}

// Where the code of each "^" ends, worked out for all of them after each
// change of the text, so that the waits for its bytes overlap; and whether the
// last code is cut short, and so would reach into closing tags put after the
// text. The places of the "^" are followed by kMostCaretsInCode places past
// the end of the text.
void NameColumnUtf8::FindCodes(bool startsNoted) {
    if (codeEnds_.size() < caretCount_) codeEnds_.resize(caretCount_);
#if BRAMTOLIX_WIDE_UNITS
    if (CurrentUnitRoute() == UnitRoute::Compress) {
        FindCodesWide(startsNoted);
        return;
    }
#else
    (void)startsNoted;
#endif
    bool whole = true;  // the last code's
    for (size_t k = 0; k < caretCount_; ++k) {
        const Code code = CodeAt(carets_[k]);
        codeEnds_[k] = static_cast<uint32_t>(code.end);
        whole = code.whole;
    }
    lastCodeCut_ = !whole;
    std::fill_n(carets_.begin() + static_cast<std::ptrdiff_t>(caretCount_), kMostCaretsInCode,
                UINT32_MAX);
}

#if BRAMTOLIX_WIDE_UNITS
// FindCodes with a bit for each byte of the text that starts a unit, 64 at a
// time; a code ends where the eighth unit from its "^" starts, which one
// deposit of BMI2 finds.
BRAMTOLIX_WIDE_TARGET void NameColumnUtf8::FindCodesWide(bool startsNoted) {
    const size_t words = text_.size() / 64 + 2;
    if (startsNoted) {
        // The encoder wrote every word up to the one after its last block's
        // start; when that block ran into the next word, the word after is
        // still an earlier name's. A code cut short reads it.
        unitStarts_[words - 1] = 0;
    } else {
        uint64_t* const starts = StartsRoom(text_.size());
        const __m512i top2 = _mm512_set1_epi8(static_cast<char>(0xC0));
        const __m512i continuation = _mm512_set1_epi8(static_cast<char>(0x80));
        for (size_t word = 0; word + 1 < words; ++word) {
            const __m512i bytes = _mm512_loadu_si512(text_.data() + 64 * word);
            starts[word] = _mm512_cmpneq_epi8_mask(_mm512_and_si512(bytes, top2), continuation);
        }
        // None past the end of the text.
        starts[words - 2] &= _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(text_.size() % 64));
        starts[words - 1] = 0;
    }
    bool whole = true;  // the last code's
    for (size_t k = 0; k < caretCount_; ++k) {
        const size_t caret = carets_[k];
        const size_t word = caret / 64;
        __extension__ using Word128 = unsigned __int128;
        const auto starts = static_cast<uint64_t>(
            (Word128{unitStarts_[word + 1]} << 64 | unitStarts_[word]) >> (caret % 64));
        const uint64_t eighth = _pdep_u64(uint64_t{1} << kColourCodeUnits, starts);
        whole = _pdep_u64(uint64_t{1} << (kColourCodeUnits - 1), starts) != 0;
        codeEnds_[k] = static_cast<uint32_t>(
            eighth != 0 ? caret + static_cast<size_t>(std::countr_zero(eighth)) : text_.size());
    }
    lastCodeCut_ = !whole;
    std::fill_n(carets_.begin() + static_cast<std::ptrdiff_t>(caretCount_), kMostCaretsInCode,
                UINT32_MAX);
}
#endif

void NameColumnUtf8::PutColoured(LineBuffer& out) {
    size_t start = 0;  // the first byte of text_ not written yet
    size_t next = 0;   // the first of carets_ not passed yet
    size_t closers = 0;
    while (next < caretCount_) {
        if (closers > 0 && lastCodeCut_) CloseInText(closers);
        const size_t first = carets_[next];
        const size_t restStart = codeEnds_[next];
        const std::string_view code = text_.substr(first, restStart - first);
        ++closers;
        // The "^" inside the code go with it, counted without a jump: the
        // places past the last "^" lie past the text.
        size_t passed = next + 1;
#pragma GCC unroll 6
        for (size_t i = 1; i <= kMostCaretsInCode; ++i) passed += carets_[next + i] < restStart;
        const bool tagHoldsCaret = passed > next + 1;

        char* at = out.Room(first - start + kTagStart.size() + code.size() + 2 * kSlackBytes);
        at = PutSeparated(at, text_.data() + start, first - start);
        if (!tagHoldsCaret) {
            std::memcpy(at, kTagStartBlock, sizeof kTagStartBlock);
            at += kTagStart.size();
            at = PutSeparated(at, code.substr(1));
            *at++ = '>';
        }
        out.Done(at);
        if (!tagHoldsCaret && !Recurs(code, passed)) {
            start = restStart;
            next = passed;
            continue;
        }
        ReplaceRest(code, next, passed, tagHoldsCaret);
        start = 0;
        next = 0;
    }
    const size_t rest = text_.size() - start;
    char* at = out.Room(rest + closers * kClosingTag.size() + 2 * kSlackBytes);
    at = PutSeparated(at, text_.data() + start, rest);
    out.Done(PutClosingTags(at, closers));
}

// The closing tags counted so far become the end of the text.
void NameColumnUtf8::CloseInText(size_t& closers) {
    char* out = SpareRoom(text_.size() + closers * kClosingTag.size());
    out = PutClosingTags(PutCopy(out, text_.data(), text_.size()), closers);
    closers = 0;
    TakeSpare(out);
    FindCodes();
}

bool NameColumnUtf8::Recurs(std::string_view code, size_t fromCaret) const {
    const auto begin = carets_.begin();
    return std::any_of(begin + static_cast<std::ptrdiff_t>(fromCaret),
                       begin + static_cast<std::ptrdiff_t>(caretCount_),
                       [&](size_t at) { return StartsWith(at, code); });
}

// Whether text_ holds `code` from `at` on; the bytes are compared as two
// blocks.
bool NameColumnUtf8::StartsWith(size_t at, std::string_view code) const {
    if (text_.size() - at < code.size()) return false;
#if BRAMTOLIX_UNIT_BLOCKS
    const auto same = [&](size_t offset) {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
            blocks::Load(text_.data() + at + offset), blocks::Load(code.data() + offset))));
    };
    const uint32_t equal = same(0) | same(blocks::kBytes) << 16;
    const uint32_t wanted = code.size() >= 32 ? ~uint32_t{0} : (uint32_t{1} << code.size()) - 1;
    return (equal & wanted) == wanted;
#else
    return text_.substr(at, code.size()) == code;
#endif
}

// The text after the code with every copy of it replaced by its tag, left to
// right and not overlapping, and before it the tag itself where it holds a
// "^" and so is not written yet. The "^" of the new text are those of its
// tags (the code's own after its first, carets_ from `firstCaret` + 1 up to
// `fromCaret`) and those left between the copies.
void NameColumnUtf8::ReplaceRest(std::string_view code, size_t firstCaret, size_t fromCaret,
                                 bool tagHoldsCaret) {
    const size_t codeStart = carets_[firstCaret];
    const size_t restStart = codeStart + code.size();
    const std::string_view colour = code.substr(1);
    const size_t tagBytes = kTagStart.size() + colour.size() + 1;
    const size_t mostCopies = caretCount_ - fromCaret;
    char* const start = SpareRoom(tagBytes * (mostCopies + 1) + (text_.size() - restStart));
    char* out = start;
    if (spareCarets_.size() < carets_.size()) spareCarets_.resize(carets_.size());
    size_t count = 0;
    const auto putTag = [&] {
        const auto tagStart = static_cast<size_t>(out - start);
        for (size_t inCode = firstCaret + 1; inCode < fromCaret; ++inCode) {
            spareCarets_[count++] = static_cast<uint32_t>(tagStart + kTagStart.size() +
                                                          carets_[inCode] - codeStart - 1);
        }
        std::memcpy(out, kTagStartBlock, sizeof kTagStartBlock);
        out = PutCopy(out + kTagStart.size(), colour.data(), colour.size());
        *out++ = '>';
    };
    if (tagHoldsCaret) putTag();
    size_t copied = restStart;
    for (size_t caret = fromCaret; caret < caretCount_; ++caret) {
        const size_t at = carets_[caret];
        if (at < copied) continue;  // inside a copy just replaced
        if (!StartsWith(at, code)) {
            spareCarets_[count++] =
                static_cast<uint32_t>(static_cast<size_t>(out - start) + (at - copied));
            continue;
        }
        out = PutCopy(out, text_.data() + copied, at - copied);
        putTag();
        copied = at + code.size();
    }
    out = PutCopy(out, text_.data() + copied, text_.size() - copied);
    carets_.swap(spareCarets_);
    caretCount_ = count;
    TakeSpare(out);
    FindCodes();
}

// Room for `bytes`, and kSlackBytes more.
char* NameColumnUtf8::SpareRoom(size_t bytes) {
    if (spare_.size() < bytes + kSlackBytes) spare_.resize(2 * bytes + kSlackBytes);
    return spare_.data();
}

// The bytes written in the spare room, up to `end`, become text_.
void NameColumnUtf8::TakeSpare(const char* end) {
    const auto length = static_cast<size_t>(end - spare_.data());
    current_.swap(spare_);
    text_ = std::string_view(current_.data(), length);
}

}  // namespace bramtolix
