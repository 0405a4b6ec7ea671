#include "ReferenceText.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <memory>
#include <stdexcept>

namespace bramtolix::reference {

namespace {

constexpr size_t kColourCodeUnits = 7;  // "^" and up to six units of colour

[[noreturn]] void ThrowIcuError(const char* where, UErrorCode error) {
    throw std::runtime_error(std::string("reference text: ") + where + ": " + u_errorName(error));
}

// A failure other than the overflow that measuring a result reports.
bool IsFailure(UErrorCode error) {
    return U_FAILURE(error) && error != U_BUFFER_OVERFLOW_ERROR;
}

// Without the units up to U+0020 at the start and at the end.
std::u16string Trim(std::u16string_view text) {
    while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
    return std::u16string(text);
}

std::u16string EscapeHtml(std::u16string_view text) {
    std::u16string out;
    for (const char16_t unit : text) {
        if (unit == u'"') {
            out += u"&quot;";
        } else if (unit == u'&') {
            out += u"&amp;";
        } else if (unit == u'<') {
            out += u"&lt;";
        } else if (unit == u'>') {
            out += u"&gt;";
        } else {
            out += unit;
        }
    }
    return out;
}

// Finds the first occurrence in the text not yet looked at; appends the part
// before it and the replacement, and goes on after the occurrence. So the
// occurrences never overlap and a replacement is never searched again.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view pattern,
                          std::u16string_view replacement) {
    if (pattern.empty()) return std::u16string(text);
    std::u16string out;
    std::u16string_view remaining = text;
    for (;;) {
        const size_t at = remaining.find(pattern);
        if (at == std::u16string_view::npos) {
            out += remaining;
            return out;
        }
        out += remaining.substr(0, at);
        out += replacement;
        remaining = remaining.substr(at + pattern.size());
    }
}

// One pass for each first "^" left: its code is the up to seven units from it,
// every occurrence of the code becomes a font tag, and one "</font>" closes the
// text.
std::u16string ReplaceColourCodes(std::u16string text) {
    for (size_t first = text.find(u'^'); first != std::u16string::npos; first = text.find(u'^')) {
        const std::u16string code = text.substr(first, kColourCodeUnits);
        const std::u16string colour = code.substr(1);
        text = ReplaceAll(text, code, u"<font color=#" + colour + u">");
        text += u"</font>";
    }
    return text;
}

std::string_view FileNameBytes(std::string_view storedIcon) {
    const size_t separator = storedIcon.find_last_of("\\:");
    return separator == std::string_view::npos ? storedIcon : storedIcon.substr(separator + 1);
}

std::u16string DecodeCodePage936(std::string_view bytes) {
    if (bytes.empty()) return {};
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(
        ucnv_open("windows-936", &error), &ucnv_close);
    if (U_FAILURE(error)) ThrowIcuError("opening the windows-936 converter", error);
    const auto byteCount = static_cast<int32_t>(bytes.size());
    const int32_t length =
        ucnv_toUChars(converter.get(), nullptr, 0, bytes.data(), byteCount, &error);
    if (IsFailure(error)) ThrowIcuError("measuring code page 936 text", error);
    std::u16string text(static_cast<size_t>(length), u'\0');
    error = U_ZERO_ERROR;
    ucnv_toUChars(converter.get(), text.data(), length, bytes.data(), byteCount, &error);
    if (U_FAILURE(error)) ThrowIcuError("decoding code page 936 text", error);
    return text;
}

bool HeldByNoFileName(UChar32 character) {
    return character < 0x20 || character == '|' || character == '<' || character == '>' ||
           character == '"';
}

void AppendCodePoint(std::u16string& out, UChar32 character) {
    if (character <= 0xFFFF) {
        out += static_cast<char16_t>(character);
    } else {
        out += U16_LEAD(character);
        out += U16_TRAIL(character);
    }
}

}  // namespace

std::u16string NameColumn(std::u16string_view stored) {
    std::u16string text = Trim(stored);
    text = EscapeHtml(text);
    text = ReplaceColourCodes(text);
    text = ReplaceAll(text, u"|", u"!");
    text = ReplaceAll(text, u"\r", u" ");
    text = ReplaceAll(text, u"\n", u" ");
    return text;
}

std::u16string IconColumn(std::string_view storedIcon) {
    const std::u16string decoded = DecodeCodePage936(FileNameBytes(storedIcon));
    std::u16string column;
    const auto length = static_cast<int32_t>(decoded.size());
    for (int32_t at = 0; at < length;) {
        UChar32 character;
        U16_NEXT(decoded.data(), at, length, character);
        const UChar32 lower = u_tolower(character);
        AppendCodePoint(column, HeldByNoFileName(lower) ? UChar32{'_'} : lower);
    }
    return column;
}

std::string Utf8(std::u16string_view text) {
    if (text.empty()) return {};
    const auto unitCount = static_cast<int32_t>(text.size());
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &length, text.data(), unitCount, 0xFFFD, nullptr, &error);
    if (IsFailure(error)) ThrowIcuError("measuring UTF-8 text", error);
    std::string bytes(static_cast<size_t>(length), '\0');
    error = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes.data(), length, &length, text.data(), unitCount, 0xFFFD, nullptr,
                       &error);
    if (U_FAILURE(error)) ThrowIcuError("encoding UTF-8 text", error);
    return bytes;
}

}  // namespace bramtolix::reference
