#include "IconFileName.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <iterator>

#include "Utf.h"

namespace bramtolix {

namespace {

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

}  // namespace

std::string_view IconFileBytes(std::string_view storedIcon) {
    size_t start = storedIcon.size();
    while (start > 0 && storedIcon[start - 1] != '\\' && storedIcon[start - 1] != ':') --start;
    return storedIcon.substr(start);
}

IconFileNames::IconFileNames() : decoder_(kIconCodePage) {}

void IconFileNames::DecodeLowered(std::string_view fileBytes) {
    decoder_.Decode(fileBytes, decoded_);
    lowered_.clear();
    const auto length = static_cast<int32_t>(decoded_.size());
    for (int32_t i = 0; i < length;) {
        UChar32 codePoint;
        U16_NEXT(decoded_.data(), i, length, codePoint);
        const UChar32 lower = u_tolower(codePoint);
        if (U_IS_BMP(lower)) {
            lowered_.push_back(static_cast<char16_t>(lower));
        } else {
            lowered_.push_back(U16_LEAD(lower));
            lowered_.push_back(U16_TRAIL(lower));
        }
    }
}

std::u16string IconFileNames::Name(std::string_view storedIcon) {
    DecodeLowered(IconFileBytes(storedIcon));
    return lowered_;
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
    // Code page 936 keeps ASCII as it is, and so does the lower-case mapping
    // but for the letters A to Z.
    if (IsAscii(fileBytes)) {
        std::transform(fileBytes.begin(), fileBytes.end(), std::back_inserter(out), AsciiLower);
        return;
    }
    DecodeLowered(fileBytes);
    bramtolix::AppendUtf8(out, lowered_);
}

}  // namespace bramtolix
