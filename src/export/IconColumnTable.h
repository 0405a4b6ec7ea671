#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bramtolix {

// The icon column's character for a decoded character: its simple Unicode
// lower-case mapping, or the stand-in for what no Windows file name holds
// (ColumnRules.h).
char32_t IconColumnCharacter(char32_t decoded);

// The icon column of code page 936 text by table, without a call a character:
// each character of the code page, one byte or a lead byte and the byte after
// it, maps to the UTF-8 bytes it adds to the column.
//
// The table is made whole, on first use, from the system's own converter
// (CodePageDecoder): every single byte, and the pairs of each lead byte (one
// that decodes to U+FFFD alone) followed by each byte. A pair that decodes to
// one unit is one character; any other gives the lead byte's U+FFFD and the
// next byte is read afresh, which is the converter's rule for an invalid
// sequence. So decoding by the table gives the converter's units for every
// byte string; a converter that decoded a pair any other way is refused. One
// table serves every thread.
class CodePageDecoder;

class IconColumnTable {
  public:
    // An entry is the column's UTF-8 bytes (one to three: the code page has
    // no character beyond U+FFFF, nor does its lower-case), lowest byte first,
    // and their count in the top byte; 0 marks a pair that is no character.
    using Entry = uint32_t;
    static constexpr size_t kRowEntries = 256;  // a lead byte's pairs, by their second byte

    // The table of code page 936; throws std::logic_error when the system's
    // converter does not decode the code page pair by pair.
    static const IconColumnTable& CodePage936();

    // At most this many bytes are written for each byte of the text.
    static constexpr size_t kMostBytesPerByte = 3;
    // A route writes whole entries and blocks of sixteen bytes, so up to this
    // many bytes past the column's end.
    static constexpr size_t kSlackBytes = 16;

    // The character that starts at `next` (before `end`) written at `out`:
    // a lead byte and the byte after it when they make a character, else the
    // byte alone. Moves `next` past it; answers the end of what was written.
    char* PutCharacter(char* out, const unsigned char*& next, const unsigned char* end) const {
        const unsigned byte = *next++;
        Entry entry = single_[byte];
        if (lead_[byte] && next != end) {
            if (const Entry pair = PairsOf(byte)[*next]; pair != 0) {
                entry = pair;
                ++next;
            }
        }
        std::memcpy(out, &entry, sizeof entry);
        return out + (entry >> 24);
    }

  private:
    IconColumnTable();
    static Entry EntryOf(char32_t columnCharacter);
    const Entry* PairsOf(unsigned lead) const { return pair_.data() + (lead - 0x80) * kRowEntries; }
    void MakeRow(CodePageDecoder& decoder, unsigned lead);

    std::array<Entry, 256> single_{};
    std::array<char16_t, 256> singleUnit_{};
    std::array<bool, 256> lead_{};
    std::array<Entry, 128 * kRowEntries> pair_{};
};

}  // namespace bramtolix
