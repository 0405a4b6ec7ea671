#include "IconColumnTable.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "CodePageText.h"
#include "LowerCase.h"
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

// Each lead byte's pairs are decoded in one text: the pair, then a zero byte
// (which is no trail byte and decodes to U+0000 alone) that closes it, so
// each pair's units are those up to the next U+0000. A pair whose second byte
// is 0 is decoded on its own.
IconColumnTable::IconColumnTable() {
    CodePageDecoder decoder(kCodePage);
    std::u16string units;
    std::array<char16_t, 256> singleUnit{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        decoder.Decode(std::string(1, static_cast<char>(byte)), units);
        if (units.size() != 1) ThrowUnlikeTable("byte " + HexByte(byte) + " alone");
        singleUnit[byte] = units[0];
        single_[byte] = EntryOf(IconColumnCharacter(units[0]));
        lead_[byte] = units[0] == kReplacement;
        if (lead_[byte] && byte < 0x80) ThrowUnlikeTable("lead byte " + HexByte(byte));
    }

    // The units of a lead byte followed by `next`: a character of its own, or
    // the lead byte's U+FFFD and the next byte read afresh.
    const auto setPair = [&](unsigned lead, unsigned next, std::u16string_view pair) {
        if (pair.size() == 1) {
            pair_[(lead - 0x80) * 256 + next] = EntryOf(IconColumnCharacter(pair[0]));
        } else if (pair.size() != 2 || pair[0] != kReplacement || pair[1] != singleUnit[next]) {
            ThrowUnlikeTable("pair " + HexByte(lead) + " " + HexByte(next));
        }
    };
    std::string probes;
    for (unsigned lead = 0x80; lead < 256; ++lead) {
        if (!lead_[lead]) continue;
        decoder.Decode(std::string{static_cast<char>(lead), '\0'}, units);
        setPair(lead, 0, units);
        for (unsigned next = 1; next < 256; ++next) {
            probes += {static_cast<char>(lead), static_cast<char>(next), '\0'};
        }
    }
    decoder.Decode(probes, units);
    std::u16string_view rest = units;
    for (unsigned lead = 0x80; lead < 256; ++lead) {
        if (!lead_[lead]) continue;
        for (unsigned next = 1; next < 256; ++next) {
            const size_t end = rest.find(u'\0');
            if (end == std::u16string_view::npos) ThrowUnlikeTable("a pair gives U+0000");
            setPair(lead, next, rest.substr(0, end));
            rest.remove_prefix(end + 1);
        }
    }
    if (!rest.empty()) ThrowUnlikeTable("a pair gives U+0000");
}

const IconColumnTable& IconColumnTable::CodePage936() {
    static const IconColumnTable table;
    return table;
}

// A byte is a character of its own unless it is a lead byte and the pair it
// starts with the next byte is a character.
char* IconColumnTable::Put(char* out, std::string_view bytes) const {
    const auto* next = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = next + bytes.size();
    while (next != end) {
        const unsigned byte = *next++;
        Entry entry = single_[byte];
        if (lead_[byte] && next != end) {
            if (const Entry pair = pair_[(byte - 0x80) * 256 + *next]; pair != 0) {
                entry = pair;
                ++next;
            }
        }
        std::memcpy(out, &entry, sizeof entry);
        out += entry >> 24;
    }
    return out;
}

}  // namespace bramtolix
