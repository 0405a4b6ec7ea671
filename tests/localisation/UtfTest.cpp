#include "Utf.h"

#include <gtest/gtest.h>

namespace bramtolix {
namespace {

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
    EXPECT_EQ(FromUtf8("\xFF"
                       "a"),
              u"\uFFFDa");
    EXPECT_EQ(FromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    EXPECT_EQ(FromUtf8("\xE4\xB8"), u"\uFFFD\uFFFD");            // cut short
}

}  // namespace
}  // namespace bramtolix
