#pragma once

#include <string>
#include <string_view>

namespace bramtolix {

// UTF-16 is the system's text inside; UTF-8 is what it reads and writes.
// An unpaired surrogate becomes U+FFFD (EF BF BD).
std::string ToUtf8(std::u16string_view text);
void AppendUtf8(std::string& out, std::u16string_view text);

// Invalid UTF-8 sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);

// Whether `bytes` are well-formed UTF-8: no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short.
bool IsUtf8(std::string_view bytes);

constexpr bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point that starts at text[at], with `at` moved past it: a surrogate
// pair gives the code point it encodes, an unpaired surrogate itself.
inline char32_t NextCodePoint(std::u16string_view text, size_t& at) {
    const char16_t unit = text[at++];
    if (!IsHighSurrogate(unit) || at == text.size() || !IsLowSurrogate(text[at])) return unit;
    const char16_t low = text[at++];
    return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00);
}

// Appends `codePoint` (up to U+10FFFF): one unit, or a surrogate pair beyond
// U+FFFF.
inline void AppendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    out.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
}

// Writes the UTF-8 bytes of `codePoint` (up to U+10FFFF) at `at` and answers
// the position after them.
inline char* PutUtf8(char* at, char32_t codePoint) {
    if (codePoint < 0x80) {
        *at++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *at++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *at++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *at++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *at++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *at++ = static_cast<char>(0xF0 | (codePoint >> 18));
        *at++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *at++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return at;
}

// Decimal digits of a number, as UTF-16.
std::u16string DecimalText(long long value);

}  // namespace bramtolix
