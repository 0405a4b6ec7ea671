#include "CodePageText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace bramtolix {
namespace {

// Code page 936 as both builds decode it: ICU on Linux, the system on
// Windows. The cases are the rules for invalid bytes; the digests below hold
// every character of the code page.
TEST(CodePageText, DecodesCodePage936AlikeOnEverySystem) {
    const struct {
        const char* name;
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"empty", "", u""},
        {"ASCII and a pair", "A\xD6\xD0", u"A\u4E2D"},
        {"a NUL byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"the euro sign's byte", "\x80", u"\u20AC"},
        {"the last byte", "\xFF", u"\uF8F5"},
        {"ideographic space", "\xA1\xA1", u"\u3000"},
        {"the first pair", "\x81\x40", u"\u4E02"},
        {"private use areas", "\xAA\xA1\xFE\xFE\xA1\x40", u"\uE000\uE4C5\uE4C6"},
        {"a lead byte at the end", "\xD6\xD0\x81", u"\u4E2D\uFFFD"},
        {"a lead byte before ASCII", "\x81 ", u"\uFFFD "},
        {"a lead byte before DEL", "\xA1\x7F", u"\uFFFD\x7F"},
        {"a lead byte before the last byte", "\x81\xFF", u"\uFFFD\uF8F5"},
        {"a lead byte before a pair", "\x81\x81\x40", u"\u4E96@"},
        {"four bytes of another code page", "\x81\x30\x81\x30", u"\uFFFD0\uFFFD0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeCodePageText(c.bytes, 936), c.units);
    }
    EXPECT_EQ(DecodeCodePageText("\xC4\xE8", 1251), u"\u0414\u0438");
    EXPECT_THROW(CodePageDecoder(1), std::runtime_error);
}

// FNV-1a over the units of each text, each text closed by its length.
uint64_t Digest(CodePageDecoder& decoder, const std::string& first) {
    uint64_t digest = 0xcbf29ce484222325;
    const auto add = [&](uint32_t value) { digest = (digest ^ value) * 0x100000001b3; };
    std::u16string units;
    for (int last = 0; last < 0x100; ++last) {
        decoder.Decode(first + static_cast<char>(last), units);
        for (const char16_t unit : units) add(unit);
        add(0x10000 + static_cast<uint32_t>(units.size()));
    }
    return digest;
}

// Row 0 is every single byte, row N every pair of lead byte 0x80 + N and any
// byte. Taken from the Linux build; a row that differs names its lead byte.
constexpr std::array<uint64_t, 127> kDigests = {
#include "CodePage936Digests.inc"
};

TEST(CodePageText, DecodesEveryPairOfCodePage936AsTheLinuxBuildDoes) {
    CodePageDecoder decoder(936);
    std::string differing;
    for (size_t row = 0; row < kDigests.size(); ++row) {
        const std::string first = row == 0 ? "" : std::string(1, static_cast<char>(0x80 + row));
        const uint64_t digest = Digest(decoder, first);
        if (digest == kDigests[row]) continue;
        char line[64];
        std::snprintf(line, sizeof line, "row %zu: 0x%016llx\n", row,
                      static_cast<unsigned long long>(digest));
        differing += line;
    }
    EXPECT_EQ(differing, "");
}

}  // namespace
}  // namespace bramtolix
