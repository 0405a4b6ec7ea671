#include "JsonText.h"

#include <cstdint>
#include <cstring>

#include "Utf.h"

namespace bramtolix {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendUnitEscape(std::string& out, char16_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHexDigits[(unit >> shift) & 0xF]);
}

// The escape of an ASCII unit, or nullptr when it stands for itself.
const char* ShortEscape(char16_t unit) {
    switch (unit) {
        case u'"':
            return "\\\"";
        case u'\\':
            return "\\\\";
        case u'\b':
            return "\\b";
        case u'\f':
            return "\\f";
        case u'\n':
            return "\\n";
        case u'\r':
            return "\\r";
        case u'\t':
            return "\\t";
        default:
            return nullptr;
    }
}

// Whether any of the eight bytes in `bytes` is below 0x20, a quote or a
// backslash.
bool AnyToEscape(uint64_t bytes) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighs = 0x8080808080808080u;
    const auto anyZero = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    const uint64_t anyControl = (bytes - kOnes * 0x20) & ~bytes & kHighs;
    return (anyControl | anyZero(bytes ^ (kOnes * '"')) | anyZero(bytes ^ (kOnes * '\\'))) != 0;
}

// The position, from `from` on, of eight bytes that hold one to escape, or
// of the last few bytes: what comes before needs no escape.
size_t NextToEscape(std::string_view utf8, size_t from) {
    while (utf8.size() - from >= 8) {
        uint64_t bytes;
        std::memcpy(&bytes, utf8.data() + from, 8);
        if (AnyToEscape(bytes)) break;
        from += 8;
    }
    return from;
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
    out.push_back('"');
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (const char* escape = ShortEscape(unit)) {
            out += escape;
        } else if (unit < 0x20) {
            AppendUnitEscape(out, unit);
        } else if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, text.substr(i, 2));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUnitEscape(out, unit);
        } else {
            AppendUtf8(out, text.substr(i, 1));
        }
    }
    out.push_back('"');
}

void AppendJsonUtf8(std::string& out, std::string_view utf8) {
    out.push_back('"');
    size_t copied = 0;  // the bytes before this are in `out`
    for (size_t i = 0; i < utf8.size(); ++i) {
        i = NextToEscape(utf8, i);
        if (i == utf8.size()) break;
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        out.append(utf8.substr(copied, i - copied));
        if (const char* escape = ShortEscape(byte)) {
            out += escape;
        } else {
            AppendUnitEscape(out, byte);
        }
        copied = i + 1;
    }
    out.append(utf8.substr(copied));
    out.push_back('"');
}

}  // namespace bramtolix
