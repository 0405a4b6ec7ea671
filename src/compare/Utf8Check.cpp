#include "Utf8Check.h"

#include <cstdint>
#include <cstring>

namespace bramtolix {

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
