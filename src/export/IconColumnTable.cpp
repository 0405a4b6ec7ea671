#include "IconColumnTable.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "CodePageText.h"
#include "LowerCase.h"
#include "UnitBlocks.h"
#include "UnitRoute.h"
#include "Utf.h"

namespace bramtolix {

static_assert(std::endian::native == std::endian::little,
              "a table entry's bytes are copied lowest first");

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr char32_t kStandIn = U'_';
constexpr int kCodePage = 936;

[[noreturn]] void ThrowUnlikeTable(const std::string& what) {
    throw std::logic_error("code page " + std::to_string(kCodePage) +
                           " cannot be decoded by table: " + what);
}

std::string HexByte(unsigned byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

}  // namespace

char32_t IconColumnCharacter(char32_t decoded) {
    const char32_t lower = SimpleLowerCase(decoded);
    const bool heldByNoFileName =
        lower < 0x20 || lower == '|' || lower == '<' || lower == '>' || lower == '"';
    return heldByNoFileName ? kStandIn : lower;
}

IconColumnTable::Entry IconColumnTable::EntryOf(char32_t columnCharacter) {
    if (columnCharacter > 0xFFFF || (columnCharacter >= 0xD800 && columnCharacter <= 0xDFFF)) {
        ThrowUnlikeTable("a character decodes to a surrogate or beyond U+FFFF");
    }
    char utf8[4];
    const auto count = static_cast<Entry>(PutUtf8(utf8, columnCharacter) - utf8);
    Entry entry = count << 24;
    for (Entry i = 0; i < count; ++i) {
        entry |= Entry{static_cast<unsigned char>(utf8[i])} << (8 * i);
    }
    return entry;
}

IconColumnTable::IconColumnTable() : decoder_(kCodePage) {
    std::u16string units;
    for (unsigned byte = 0; byte < 256; ++byte) {
        decoder_.Decode(std::string(1, static_cast<char>(byte)), units);
        if (units.size() != 1) ThrowUnlikeTable("byte " + HexByte(byte) + " alone");
        singleUnit_[byte] = units[0];
        single_[byte] = EntryOf(IconColumnCharacter(units[0]));
        lead_[byte] = units[0] == kReplacement;
        if (lead_[byte] && byte < 0x80) ThrowUnlikeTable("lead byte " + HexByte(byte));
        leadCount_ += lead_[byte] ? 1 : 0;
        if (lead_[byte]) leadFlags_[byte - 0x80] = 0xFF;
    }
}

// The row's pairs are decoded in one text: each pair, then a zero byte (which
// is no second byte and decodes to U+0000 alone) that closes it, so each
// pair's units are those up to the next U+0000. The pair whose second byte is
// 0 is decoded on its own.
void IconColumnTable::MakeRow(unsigned lead) const {
    const std::lock_guard lock(mutex_);
    const size_t row = lead - 0x80;
    if (rowMade_[row].load(std::memory_order_relaxed)) return;

    // The units of the lead byte followed by `next`: a character of its own,
    // or the lead byte's U+FFFD and the next byte read afresh.
    Entry* const pairs = pair_.data() + row * kRowEntries;
    const auto setPair = [&](unsigned next, std::u16string_view units) {
        if (units.size() == 1) {
            pairs[next] = EntryOf(IconColumnCharacter(units[0]));
        } else if (units.size() != 2 || units[0] != kReplacement || units[1] != singleUnit_[next]) {
            ThrowUnlikeTable("pair " + HexByte(lead) + " " + HexByte(next));
        }
    };
    std::u16string units;
    decoder_.Decode(std::string{static_cast<char>(lead), '\0'}, units);
    setPair(0, units);
    std::string probes;
    for (unsigned next = 1; next < kRowEntries; ++next) {
        probes += {static_cast<char>(lead), static_cast<char>(next), '\0'};
    }
    decoder_.Decode(probes, units);
    std::u16string_view rest = units;
    for (unsigned next = 1; next < kRowEntries; ++next) {
        const size_t end = rest.find(u'\0');
        if (end == std::u16string_view::npos) ThrowUnlikeTable("a pair gives U+0000");
        setPair(next, rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (!rest.empty()) ThrowUnlikeTable("a pair gives U+0000");
    rowMade_[row].store(true, std::memory_order_release);
    if (++rowsMade_ == leadCount_) allRowsMade_.store(true, std::memory_order_release);
}

void IconColumnTable::MakeAllRows() const {
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
        if (lead_[lead]) PairsOf(lead);
    }
}

const IconColumnTable& IconColumnTable::CodePage936() {
    static const IconColumnTable table;
    return table;
}

#if BRAMTOLIX_WIDE_UNITS
namespace {

// The column of up to 64 bytes at once, with every row made: for each lead
// byte, its pair's entry, looked up by a gather, sixteen at a time. A pair
// that is a character makes its lead byte start a pair; of a run of such lead
// bytes in a row, every other one does, from the first, since each pair takes
// the byte after it. An ASCII byte's entry is worked out in place, and only
// the bytes from 0x80 on that stand alone are looked up one by one. The
// entries of the bytes that start characters are packed together, and then
// their bytes.
BRAMTOLIX_WIDE_TARGET char* PutAtOnce(char* out, const unsigned char* bytes, size_t count,
                                      const uint32_t* single, const uint32_t* pairs,
                                      const uint8_t* leadFlags) {
    constexpr size_t kLanes = 16;
    constexpr size_t kMostChunks = 4;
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
        const __mmask16 standIns = _mm512_cmplt_epu32_mask(byte, _mm512_set1_epi32(0x20)) |
                                   _mm512_cmpeq_epi32_mask(byte, _mm512_set1_epi32('|')) |
                                   _mm512_cmpeq_epi32_mask(byte, _mm512_set1_epi32('<')) |
                                   _mm512_cmpeq_epi32_mask(byte, _mm512_set1_epi32('>')) |
                                   _mm512_cmpeq_epi32_mask(byte, _mm512_set1_epi32('"'));
        __m512i character = _mm512_mask_add_epi32(byte, letters, byte, _mm512_set1_epi32(0x20));
        character = _mm512_mask_mov_epi32(character, standIns, _mm512_set1_epi32('_'));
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

}  // namespace
#endif

// A byte is a character of its own unless it is a lead byte and the pair it
// starts with the next byte is a character. Sixteen bytes of ASCII that need
// no stand-in are lower-cased at once; a byte that stops such a block and the
// bytes from 0x80 on after it go one character at a time.
char* IconColumnTable::Put(char* out, std::string_view bytes) const {
    const auto* next = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = next + bytes.size();
#if BRAMTOLIX_WIDE_UNITS
    if (CurrentUnitRoute() == UnitRoute::Compress && bytes.size() <= 64 &&
        allRowsMade_.load(std::memory_order_acquire)) {
        return PutAtOnce(out, next, bytes.size(), single_.data(), pair_.data(), leadFlags_.data());
    }
#endif
    while (next != end) {
#if BRAMTOLIX_UNIT_BLOCKS
        if (static_cast<size_t>(end - next) >= blocks::kBytes) {
            const __m128i block = blocks::Load(next);
            const blocks::Mask stops = blocks::BytesBelowOrBeyondAscii(block, 0x20) |
                                       blocks::BytesEqualToAny<'|', '<', '>', '"'>(block);
            blocks::Store(out, blocks::LowerAsciiLetters(block));
            const size_t plain = stops == 0 ? blocks::kBytes : blocks::FirstByte(stops);
            next += plain;
            out += plain;
            if (stops == 0) continue;
        }
#endif
        do {
            const unsigned byte = *next++;
            Entry entry = single_[byte];
            if (lead_[byte] && next != end) {
                if (const Entry pair = PairsOf(byte)[*next]; pair != 0) {
                    entry = pair;
                    ++next;
                }
            }
            std::memcpy(out, &entry, sizeof entry);
            out += entry >> 24;
        } while (next != end && *next >= 0x80);
    }
    return out;
}

}  // namespace bramtolix
