#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace bramtolix {

// The icon column's character for a decoded character: its simple Unicode
// lower-case mapping, or "_" for what no Windows file name holds: "|" (it
// would split the catalogue's line), "<", ">" and '"' (markup in the web page
// that shows it) and every character below U+0020.
char32_t IconColumnCharacter(char32_t decoded);

// The icon column of code page 936 text by table, without a call a character:
// each character of the code page, one byte or a lead byte and the byte after
// it, maps to the UTF-8 bytes it adds to the column.
//
// The table is built once, from the system's own converter (CodePageDecoder):
// every single byte, and every lead byte (one that decodes to U+FFFD alone)
// followed by each byte, is decoded by it. A pair that decodes to one unit is
// one character; any other gives the lead byte's U+FFFD and the next byte is
// read afresh, which is the converter's rule for an invalid sequence. So
// decoding by the table gives the converter's units for every byte string;
// a converter that decoded a pair any other way is refused at build.
class IconColumnTable {
  public:
    // The table of code page 936, built on first use; throws std::logic_error
    // when the system's converter does not decode the code page pair by pair.
    static const IconColumnTable& CodePage936();

    // At most this many bytes are written for each byte of the text.
    static constexpr size_t kMostBytesPerByte = 3;
    // Writes the column of `bytes` at `out`, which must have room for
    // kMostBytesPerByte bytes a byte plus kSlackBytes, and answers the
    // position after it.
    char* Put(char* out, std::string_view bytes) const;
    // Put writes whole table entries, so up to this many bytes past its end.
    static constexpr size_t kSlackBytes = 3;

  private:
    IconColumnTable();

    // An entry is the column's UTF-8 bytes (one to three: the code page has
    // no character beyond U+FFFF, nor does its lower-case), lowest byte first,
    // and their count in the top byte; 0 marks a pair that is no character.
    using Entry = uint32_t;
    static Entry EntryOf(char32_t columnCharacter);

    std::array<Entry, 256> single_{};
    std::array<bool, 256> lead_{};
    std::array<Entry, 128 * 256> pair_{};  // lead byte 0x80 + row, then the next byte
};

}  // namespace bramtolix
