// The icon column and its routes.
//
// The rule, step by step: take the stored path's bytes after its last "\" or
// ":" byte (IconFileBytes), decode them from code page 936, lower-case each
// character by the simple mapping, and write "_" for each character that no
// file name holds (HeldByNoFileName).
//
// The reference is reference::IconColumn in fuzz/ReferenceText.cpp: those
// steps one after the other, with ICU and none of this file's code. Every
// route below must give exactly what it gives; the export-text fuzz target
// checks each route against it (its corpus is replayed in every test run).
//
// 1. IconFileNames::Name (UTF-16): the steps as they are, with the system's
//    converter (CodePageDecoder) and SimpleLowerCase.
// 2. IconFileNames::PutUtf8 and AppendUtf8 (the catalogue's UTF-8 column):
//    each byte, or lead byte and its pair, looked up in IconColumnTable, which
//    holds its column bytes already lower-cased, stood in for and encoded.
//    The table is made from the same converter, so it decodes alike; see
//    IconColumnTable.h for how a byte that begins no character is taken.
//    Runs of ASCII that need no stand-in are lower-cased sixteen at a time.

#include "IconFileName.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "UnitBlocks.h"
#include "UnitRoute.h"
#include "Utf.h"

namespace bramtolix {

#if BRAMTOLIX_WIDE_UNITS
namespace {

// Where the bytes after the last separator start, looked for 64 bytes at a
// time from the end, each block under a mask.
BRAMTOLIX_WIDE_TARGET size_t FileNameStart(const char* bytes, size_t count) {
    for (size_t end = count; end > 0;) {
        const size_t take = std::min<size_t>(end, 64);
        const size_t from = end - take;
        const __mmask64 inBlock = _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(take));
        const __m512i block = _mm512_maskz_loadu_epi8(inBlock, bytes + from);
        const __mmask64 separators =
            _mm512_mask_cmpeq_epi8_mask(inBlock, block, _mm512_set1_epi8('\\')) |
            _mm512_mask_cmpeq_epi8_mask(inBlock, block, _mm512_set1_epi8(':'));
        if (separators != 0) return from + 64 - static_cast<size_t>(std::countl_zero(separators));
        end = from;
    }
    return 0;
}

}  // namespace
#endif

// The last separator is looked for sixteen bytes at a time from the end.
std::string_view IconFileBytes(std::string_view storedIcon) {
#if BRAMTOLIX_WIDE_UNITS
    if (CurrentUnitRoute() == UnitRoute::Compress) {
        return storedIcon.substr(FileNameStart(storedIcon.data(), storedIcon.size()));
    }
#endif
    size_t start = storedIcon.size();
#if BRAMTOLIX_UNIT_BLOCKS
    for (; start >= blocks::kBytes; start -= blocks::kBytes) {
        const size_t blockStart = start - blocks::kBytes;
        const blocks::Mask separators =
            blocks::BytesEqualToAny<'\\', ':'>(blocks::Load(storedIcon.data() + blockStart));
        if (separators != 0)
            return storedIcon.substr(blockStart + blocks::LastByte(separators) + 1);
    }
#endif
    while (start > 0 && storedIcon[start - 1] != '\\' && storedIcon[start - 1] != ':') --start;
    return storedIcon.substr(start);
}

IconFileNames::IconFileNames() : decoder_(kIconCodePage), table_(IconColumnTable::CodePage936()) {}

std::u16string IconFileNames::Name(std::string_view storedIcon) {
    decoder_.Decode(IconFileBytes(storedIcon), decoded_);
    column_.clear();
    for (size_t at = 0; at < decoded_.size();) {
        AppendUtf16(column_, IconColumnCharacter(NextCodePoint(decoded_, at)));
    }
    return column_;
}

void IconFileNames::PutUtf8(LineBuffer& out, std::string_view storedIcon) const {
    const std::string_view fileBytes = IconFileBytes(storedIcon);
    out.Done(table_.Put(out.Room(IconColumnTable::kMostBytesPerByte * fileBytes.size() +
                                 IconColumnTable::kSlackBytes),
                        fileBytes));
}

void IconFileNames::AppendUtf8(std::string& out, std::string_view storedIcon) const {
    LineBuffer column;
    PutUtf8(column, storedIcon);
    out.append(column.View());
}

}  // namespace bramtolix
