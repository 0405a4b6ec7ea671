#include "IconColumnTable.h"

#include <bit>
#include <stdexcept>
#include <string>

#include "CodePageText.h"
#include "ColumnRules.h"
#include "LowerCase.h"
#include "Utf.h"

namespace bramtolix {

static_assert(std::endian::native == std::endian::little,
              "a table entry's bytes are copied lowest first");

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr int kCodePage = rules::kIconCodePage;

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
    return rules::HeldByNoFileName(lower) ? static_cast<char32_t>(rules::kIconStandIn) : lower;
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

IconColumnTable::IconColumnTable() {
    CodePageDecoder decoder(kCodePage);
    std::u16string units;
    for (unsigned byte = 0; byte < 256; ++byte) {
        decoder.Decode(std::string(1, static_cast<char>(byte)), units);
        if (units.size() != 1) ThrowUnlikeTable("byte " + HexByte(byte) + " alone");
        singleUnit_[byte] = units[0];
        single_[byte] = EntryOf(IconColumnCharacter(units[0]));
        lead_[byte] = units[0] == kReplacement;
        if (lead_[byte] && byte < 0x80) ThrowUnlikeTable("lead byte " + HexByte(byte));
    }
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
        if (lead_[lead]) MakeRow(decoder, lead);
    }
}

// The row's pairs are decoded in one text: each pair, then a zero byte (which
// is no second byte and decodes to U+0000 alone) that closes it, so each
// pair's units are those up to the next U+0000. The pair whose second byte is
// 0 is decoded on its own.
void IconColumnTable::MakeRow(CodePageDecoder& decoder, unsigned lead) {
    // The units of the lead byte followed by `next`: a character of its own,
    // or the lead byte's U+FFFD and the next byte read afresh.
    Entry* const pairs = pair_.data() + (lead - 0x80) * kRowEntries;
    const auto setPair = [&](unsigned next, std::u16string_view units) {
        if (units.size() == 1) {
            pairs[next] = EntryOf(IconColumnCharacter(units[0]));
        } else if (units.size() != 2 || units[0] != kReplacement || units[1] != singleUnit_[next]) {
            ThrowUnlikeTable("pair " + HexByte(lead) + " " + HexByte(next));
        }
    };
    std::u16string units;
    decoder.Decode(std::string{static_cast<char>(lead), '\0'}, units);
    setPair(0, units);
    std::string probes;
    for (unsigned next = 1; next < kRowEntries; ++next) {
        probes += {static_cast<char>(lead), static_cast<char>(next), '\0'};
    }
    decoder.Decode(probes, units);
    std::u16string_view rest = units;
    for (unsigned next = 1; next < kRowEntries; ++next) {
        const size_t end = rest.find(u'\0');
        if (end == std::u16string_view::npos) ThrowUnlikeTable("a pair gives U+0000");
        setPair(next, rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (!rest.empty()) ThrowUnlikeTable("a pair gives U+0000");
}

const IconColumnTable& IconColumnTable::CodePage936() {
    static const IconColumnTable table;
    return table;
}

}  // namespace bramtolix
