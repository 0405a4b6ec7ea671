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
// 1. IconFileNames::Name (UTF-16): DecodeColumn, the steps as they are.
// 2. IconFileNames::AppendUtf8, a stored path met before: the UTF-8 column
//    kept from its first time, copied. The column depends on the stored bytes
//    alone; at most kMaxKeptPaths are kept, the rest take route 3 or 4.
// 3. IconFileNames::AppendUtf8, file name bytes all ASCII: one table lookup a
//    byte (kAsciiColumnChars). Code page 936 keeps ASCII as it is, and among
//    ASCII the lower-case mapping changes only A to Z.
// 4. IconFileNames::AppendUtf8, any other file name: route 1, then encoded.

#include "IconFileName.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "LowerCase.h"
#include "Utf.h"

namespace bramtolix {

namespace {

// "|" would split the catalogue's line, CR and LF end it, and < > " would be
// markup in the web page that shows it. No Windows file name holds any of
// them, nor another character below U+0020, so an icon that exists never has
// one; the column writes kStandIn in their place.
constexpr bool HeldByNoFileName(char32_t character) {
    return character < 0x20 || character == '|' || character == '<' || character == '>' ||
           character == '"';
}

constexpr char16_t kStandIn = u'_';

// The icon column's character for each ASCII byte: code page 936 keeps ASCII
// as it is, the lower-case mapping changes only the letters A to Z.
constexpr std::array<char, 0x80> kAsciiColumnChars = [] {
    std::array<char, 0x80> chars{};
    for (size_t byte = 0; byte < chars.size(); ++byte) {
        const auto character = static_cast<char>(byte);
        if (HeldByNoFileName(character)) {
            chars[byte] = static_cast<char>(kStandIn);
        } else if (character >= 'A' && character <= 'Z') {
            chars[byte] = static_cast<char>(character - 'A' + 'a');
        } else {
            chars[byte] = character;
        }
    }
    return chars;
}();

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

char AsciiColumnChar(char byte) {
    return kAsciiColumnChars[static_cast<unsigned char>(byte)];
}

}  // namespace

std::string_view IconFileBytes(std::string_view storedIcon) {
    size_t start = storedIcon.size();
    while (start > 0 && storedIcon[start - 1] != '\\' && storedIcon[start - 1] != ':') --start;
    return storedIcon.substr(start);
}

IconFileNames::IconFileNames() : decoder_(kIconCodePage) {}

void IconFileNames::DecodeColumn(std::string_view fileBytes) {
    decoder_.Decode(fileBytes, decoded_);
    column_.clear();
    for (size_t at = 0; at < decoded_.size();) {
        const char32_t lower = SimpleLowerCase(NextCodePoint(decoded_, at));
        if (HeldByNoFileName(lower)) {
            column_.push_back(kStandIn);
        } else {
            AppendUtf16(column_, lower);
        }
    }
}

std::u16string IconFileNames::Name(std::string_view storedIcon) {
    DecodeColumn(IconFileBytes(storedIcon));
    return column_;
}

void IconFileNames::AppendUtf8(std::string& out, std::string_view storedIcon) {
    if (const auto kept = utf8ByPath_.find(storedIcon); kept != utf8ByPath_.end()) {
        out.append(kept->second);
        return;
    }
    const size_t start = out.size();
    AppendConverted(out, IconFileBytes(storedIcon));
    if (utf8ByPath_.size() < kMaxKeptPaths)
        utf8ByPath_.emplace(storedIcon, std::string_view(out).substr(start));
}

void IconFileNames::AppendConverted(std::string& out, std::string_view fileBytes) {
    if (IsAscii(fileBytes)) {
        std::transform(fileBytes.begin(), fileBytes.end(), std::back_inserter(out),
                       AsciiColumnChar);
        return;
    }
    DecodeColumn(fileBytes);
    bramtolix::AppendUtf8(out, column_);
}

}  // namespace bramtolix
