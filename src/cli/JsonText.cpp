#include "JsonText.h"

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

}  // namespace bramtolix
