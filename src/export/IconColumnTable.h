#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "CodePageText.h"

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
// The table is made from the system's own converter (CodePageDecoder): every
// single byte when the table is made, and the pairs of a lead byte (one that
// decodes to U+FFFD alone) followed by each byte when that lead byte is first
// met. A pair that decodes to one unit is one character; any other gives the
// lead byte's U+FFFD and the next byte is read afresh, which is the
// converter's rule for an invalid sequence. So decoding by the table gives the
// converter's units for every byte string; a converter that decoded a pair any
// other way is refused. One table serves every thread.
class IconColumnTable {
  public:
    // The table of code page 936, made on first use; throws std::logic_error
    // when the system's converter does not decode the code page pair by pair.
    static const IconColumnTable& CodePage936();

    // At most this many bytes are written for each byte of the text.
    static constexpr size_t kMostBytesPerByte = 3;
    // Put writes whole table entries and blocks of sixteen bytes, so up to
    // this many bytes past its end.
    static constexpr size_t kSlackBytes = 16;

    // Writes the column of `bytes` at `out`, which must have room for
    // kMostBytesPerByte bytes a byte plus kSlackBytes, and answers the
    // position after it. Throws std::logic_error as CodePage936 does, for a
    // lead byte met first.
    char* Put(char* out, std::string_view bytes) const;

    // Makes the row of every lead byte not met yet; from then on Put never
    // waits for one, and takes a whole column at once where the processor
    // can (the AVX-512 route). Throws as Put does.
    void MakeAllRows() const;

  private:
    IconColumnTable();

    // An entry is the column's UTF-8 bytes (one to three: the code page has
    // no character beyond U+FFFF, nor does its lower-case), lowest byte first,
    // and their count in the top byte; 0 marks a pair that is no character.
    using Entry = uint32_t;
    static constexpr size_t kRowEntries = 256;  // a lead byte's pairs, by their second byte
    static Entry EntryOf(char32_t columnCharacter);

    // The pairs of a lead byte, its row made first if need be.
    const Entry* PairsOf(unsigned lead) const {
        const size_t row = lead - 0x80;
        if (!rowMade_[row].load(std::memory_order_acquire)) MakeRow(lead);
        return pair_.data() + row * kRowEntries;
    }
    void MakeRow(unsigned lead) const;

    std::array<Entry, 256> single_{};
    std::array<char16_t, 256> singleUnit_{};
    std::array<bool, 256> lead_{};
    std::array<uint8_t, 128> leadFlags_{};  // 0xFF for each lead byte from 0x80 on
    // The rows of the lead bytes 0x80 to 0xFF, each made once under mutex_.
    mutable std::array<Entry, 128 * kRowEntries> pair_{};
    mutable std::array<std::atomic<bool>, 128> rowMade_{};
    mutable size_t rowsMade_ = 0;  // under mutex_
    size_t leadCount_ = 0;
    mutable std::atomic<bool> allRowsMade_{false};
    mutable std::mutex mutex_;
    mutable CodePageDecoder decoder_;
};

}  // namespace bramtolix
