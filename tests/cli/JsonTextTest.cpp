#include "JsonText.h"

#include <gtest/gtest.h>

#include "Utf.h"

namespace bramtolix {
namespace {

TEST(JsonText, EscapesWhatJsonNeedsAndKeepsTheRestAsUtf8) {
    struct Case {
        std::u16string text;
        std::string json;
    };
    const Case cases[] = {
        {u"", "\"\""},
        {u"Sword 1", "\"Sword 1\""},
        {u"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {u"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
        {u"\x01\x1F\x7F", "\"\\u0001\\u001f\x7F\""},
        {u"Меч 剑", "\"\xD0\x9C\xD0\xB5\xD1\x87 \xE5\x89\x91\""},
        {u"\U0001F525", "\"\xF0\x9F\x94\xA5\""},
        {u"a\xD800", "\"a\\ud800\""},  // high surrogate at the end
        {u"\xD83D"
         u"b",
         "\"\\ud83db\""},                         // high surrogate before a non-surrogate
        {u"\xDC01x", "\"\\udc01x\""},             // low surrogate alone
        {u"\xDC01\xD800", "\"\\udc01\\ud800\""},  // a pair in the wrong order
    };
    for (const Case& c : cases) {
        std::string out = "prefix:";
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, "prefix:" + c.json);
        // Text that is UTF-8 already gives the same, where UTF-8 can hold it.
        const std::string utf8 = ToUtf8(c.text);
        if (FromUtf8(utf8) != c.text) continue;
        std::string fromUtf8 = "prefix:";
        AppendJsonUtf8(fromUtf8, utf8);
        EXPECT_EQ(fromUtf8, "prefix:" + c.json);
    }
}

}  // namespace
}  // namespace bramtolix
