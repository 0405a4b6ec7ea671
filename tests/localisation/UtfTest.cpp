/*
 * Tests conversion between UTF-16 and UTF-8, stepping through code points, and UTF-8 validation.
 * ToUtf8 and FromUtf8 replace invalid input with U+FFFD. NextCodePoint and AppendUtf16 instead
 * keep unpaired surrogates as code points of their own, so that reading code points and writing
 * them back returns the same units.
 */
#include "Utf.h"

#include <gtest/gtest.h>

namespace bramtolix {
namespace {

// The cases cover one to four bytes. A lone high or lone low surrogate, and a low before a high,
// each become the three bytes of U+FFFD.
TEST(Utf, EncodesEveryRangeAndReplacesLoneSurrogates) {
    struct Case {
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {u"A", "A"},
        {u"Ж", "\xD0\x96"},
        {u"中", "\xE4\xB8\xAD"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},
        {u"x" + std::u16string(1, char16_t(0xDC00)), "x\xEF\xBF\xBD"},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToUtf8(c.text), c.utf8);
}

// Moves a pair and a lone high surrogate across 270 positions. A high surrogate that is the very
// last unit must still be replaced.
TEST(Utf, LongTextsKeepSurrogatePairsWholeWhereverTheyFall) {
    const std::u16string lone(1, char16_t(0xD800));
    for (size_t before = 250; before < 520; ++before) {
        const std::u16string a(before, u'a');
        const std::string utf8a(before, 'a');
        EXPECT_EQ(ToUtf8(a + u"\U0001F600Ж" + a), utf8a + "\xF0\x9F\x98\x80\xD0\x96" + utf8a)
            << before;
        EXPECT_EQ(ToUtf8(a + lone + u"x" + a), utf8a + "\xEF\xBF\xBDx" + utf8a) << before;
        EXPECT_EQ(ToUtf8(a + lone), utf8a + "\xEF\xBF\xBD") << before;
    }
}

TEST(Utf, DecodesAndReplacesInvalidBytes) {
    EXPECT_EQ(FromUtf8("A\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80"), u"AЖ中\U0001F600");
    // The literal is split so that "a" is not read as part of the \xFF escape.
    EXPECT_EQ(FromUtf8("\xFF"
                       "a"),
              u"\uFFFDa");
    // Each invalid byte gets its own U+FFFD. A two-byte overlong form gives two, an encoded
    // surrogate three, and a sequence cut short after two bytes gives two.
    EXPECT_EQ(FromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    EXPECT_EQ(FromUtf8("\xE4\xB8"), u"\uFFFD\uFFFD");            // cut short
}

// Reads code points as the icon column does: an unpaired surrogate passes
// through as its own code point, so writing the code points back as UTF-16
// gives the same units again.
TEST(Utf, ReadsCodePointsAndWritesThemBack) {
    // These are the first units of the high and low surrogate ranges.
    const char16_t high = 0xD800;
    const char16_t low = 0xDC00;
    const struct {
        const char* name;
        std::u16string text;
        std::u32string codePoints;
    } cases[] = {
        {"BMP", u"a\u00C0\uFFFF", U"a\u00C0\uFFFF"},
        {"pairs", u"\U00010000\U0001F600\U0010FFFF", U"\U00010000\U0001F600\U0010FFFF"},
        {"high at the end", {u'x', high}, {U'x', high}},
        {"high before no low", {high, u'x'}, {high, U'x'}},
        {"low alone", {low, u'x'}, {low, U'x'}},
        {"low before high", {low, high}, {low, high}},
        {"high before a pair", {high, high, low}, {high, 0x10000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u32string read;
        // NextCodePoint moves `at` forward by one or two units. The loop relies on this to end. In
        // "high before a pair", the first high is read alone, and the pair after it gives 0x10000.
        for (size_t at = 0; at < c.text.size();) read.push_back(NextCodePoint(c.text, at));
        EXPECT_EQ(read, c.codePoints);
        std::u16string written;
        for (const char32_t codePoint : c.codePoints) AppendUtf16(written, codePoint);
        EXPECT_EQ(written, c.text);
    }
}

// Well-formed UTF-8 only: every length of sequence at its bounds; overlong
// forms, surrogates, code points past U+10FFFF, stray continuation bytes and
// sequences cut short are not.
TEST(Utf, IsUtf8TakesOnlyWellFormedSequences) {
    // Valid cases sit at the lowest and highest code points of each sequence length. Invalid ones
    // lie just outside, e.g. lead F4 with second byte 90 goes one past U+10FFFF, and a lead of F5
    // is never valid.
    const struct {
        const char* name;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"empty", "", true},
        {"ASCII and NUL", std::string("a\0z\x7F", 4), true},
        {"two bytes", "\xC2\x80\xDF\xBF", true},
        {"three bytes", "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", true},
        {"four bytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
        {"overlong two", "\xC0\xAF", false},
        {"overlong three", "\xE0\x9F\xBF", false},
        {"overlong four", "\xF0\x8F\xBF\xBF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"stray continuation", "a\x80", false},
        {"cut short", "\xE4\xB8", false},
        {"cut short by ASCII",
         "\xE4\xB8"
         "a",
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.name;
}

}  // namespace
}  // namespace bramtolix
