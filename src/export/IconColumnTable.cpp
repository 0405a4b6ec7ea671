#include "IconColumnTable.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "CodePageText.h"
#include "LowerCase.h"
#include "UnitBlocks.h"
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
}

const IconColumnTable& IconColumnTable::CodePage936() {
    static const IconColumnTable table;
    return table;
}

// A byte is a character of its own unless it is a lead byte and the pair it
// starts with the next byte is a character. Sixteen bytes of ASCII that need
// no stand-in are lower-cased at once; a byte that stops such a block and the
// bytes from 0x80 on after it go one character at a time.
char* IconColumnTable::Put(char* out, std::string_view bytes) const {
    const auto* next = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = next + bytes.size();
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
