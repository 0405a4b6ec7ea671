#include "Utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace bramtolix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// AppendUtf8 encodes this many units at a time into a buffer of its own and
// appends that: growing the output first would fill it with zeros.
constexpr size_t kPieceUnits = 256;

// Writes the UTF-8 bytes of `text` at `at`, a surrogate pair as one code
// point, and answers the position after them.
char* PutUtf8Units(char* at, std::u16string_view text) {
    const char16_t* next = text.data();
    const char16_t* const end = next + text.size();
    while (next != end) {
        const char16_t u = *next++;
        if (u < 0x80) {
            *at++ = static_cast<char>(u);
        } else if (!IsHighSurrogate(u) && !IsLowSurrogate(u)) {
            at = PutUtf8(at, u);
        } else if (IsHighSurrogate(u) && next != end && IsLowSurrogate(*next)) {
            at = PutUtf8(at, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (*next++ - 0xDC00));
        } else {
            at = PutUtf8(at, kReplacement);
        }
    }
    return at;
}

}  // namespace

void AppendUtf8(std::string& out, std::u16string_view text) {
    char piece[3 * kPieceUnits];  // no unit takes more than three bytes
    while (!text.empty()) {
        size_t units = std::min(text.size(), kPieceUnits);
        // A surrogate pair stays in one piece.
        if (units < text.size() && IsHighSurrogate(text[units - 1])) --units;
        const char* end = PutUtf8Units(piece, text.substr(0, units));
        out.append(piece, static_cast<size_t>(end - piece));
        text.remove_prefix(units);
    }
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        char32_t cp = length == 1   ? lead
                      : length == 2 ? lead & 0x1F
                      : length == 3 ? lead & 0x0F
                                    : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        valid =
            valid && cp >= kMinimum[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid) {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += length;
    }
    return out;
}

std::u16string DecimalText(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the sequence that starts with `lead` and the range its second
// byte must lie in (which rules out overlong forms, surrogates and code
// points above U+10FFFF); 0 for a byte that starts none.
struct Sequence {
    size_t length;
    unsigned char low;
    unsigned char high;
};

Sequence SequenceOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // Runs of ASCII, eight bytes at a time.
        while (bytes.size() - at >= 8) {
            uint64_t eight;
            std::memcpy(&eight, bytes.data() + at, 8);
            if (eight & 0x8080808080808080u) break;
            at += 8;
        }
        if (at == bytes.size()) break;
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        const Sequence sequence = SequenceOf(lead);
        if (sequence.length == 0 || bytes.size() - at < sequence.length) return false;
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        if (second < sequence.low || second > sequence.high) return false;
        for (size_t k = 2; k < sequence.length; ++k) {
            if (!IsContinuation(static_cast<unsigned char>(bytes[at + k]))) return false;
        }
        at += sequence.length;
    }
    return true;
}

}  // namespace bramtolix
