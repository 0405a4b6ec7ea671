#include "IconFileName.h"

#include <gtest/gtest.h>

#include "UnitRoutes.h"
#include "Utf.h"

namespace bramtolix {
namespace {

TEST(IconFileName, KeepsTheFileNameDecodedAndLowerCased) {
    const struct {
        const char* name;
        std::string stored;
        std::string utf8;
    } cases[] = {
        {"folders", "Surfaces\\Icons\\Sword.DDS", "sword.dds"},
        {"no separator", "Sword.DDS", "sword.dds"},
        {"ends with a separator", "Surfaces\\Icons\\", ""},
        {"empty", "", ""},
        {"drive", "C:icon.DDS", "icon.dds"},
        {"last of either", "a:b\\c:D.dds", "d.dds"},
        {"Chinese", "Icons\\\xD6\xD0\xCE\xC4.DDS", "\xE4\xB8\xAD\xE6\x96\x87.dds"},
        // the second byte of U+661E is 0x5C and splits the path
        {"trail byte 0x5C",
         "Icons\\\x95\x5C"
         "Abc.DDS",
         "abc.dds"},
        {"lead byte at the end", "\xD6\xD0\x95", "\xE4\xB8\xAD\xEF\xBF\xBD"},
        {"full-width", "\xA3\xC1\xA3\xC2.dds", "\xEF\xBD\x81\xEF\xBD\x82.dds"},
        {"Cyrillic and Greek", "\xA7\xA5\xA6\xB2.dds", "\xD0\xB4\xCF\x83.dds"},
        {"no case", "\xA8\xA6-1.DDS", "\xC3\xA9-1.dds"},
        {"euro at 0x80", "\x80.dds", "\xE2\x82\xAC.dds"},
        {"invalid bytes", "a\x81", "a\xEF\xBF\xBD"},
        // what no Windows file name holds becomes "_": it would split the
        // catalogue's line or be markup in the web page
        {"pipe", "Icons\\A|B.DDS", "a_b.dds"},
        {"markup", "<B>\"x\".dds", "_b__x_.dds"},
        {"line break", "a\r\nb.dds", "a__b.dds"},
        {"tab and 0x01", "a\tb\x01.dds", "a_b_.dds"},
        {"space and 0x7F stay", "a b\x7F.dds", "a b\x7F.dds"},
        {"with Chinese", "\xD6\xD0|<>\"\t.DDS", "\xE4\xB8\xAD_____.dds"},
        {"lead byte before a tab", "\x81\t.dds", "\xEF\xBF\xBD_.dds"},
        // the second byte of U+4E85 is 0x7C "|": the character stays
        {"trail byte 0x7C", "\x81\x7C.DDS", "\xE4\xBA\x85.dds"},
    };
    IconFileNames icons;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = "x|";
        icons.AppendUtf8(line, c.stored);
        EXPECT_EQ(line, "x|" + c.utf8);
        EXPECT_EQ(ToUtf8(icons.Name(c.stored)), c.utf8);
    }
}

TEST(IconFileName, AnIconMetAgainGivesItsOwnColumn) {
    // In this order through one object, each into a line that holds text
    // already: the columns kept for earlier names must not leak into later ones.
    const struct {
        std::string stored;
        std::string utf8;
    } sequence[] = {
        {"Icons\\Sword.DDS", "sword.dds"},
        {"Other\\Sword.DDS", "sword.dds"},
        {"Sword.DD", "sword.dd"},
        {"Sword.DDS\xD6\xD0", "sword.dds\xE4\xB8\xAD"},
        {"C:Sword.DDS\xD6\xD0", "sword.dds\xE4\xB8\xAD"},
        {"Icons\\sword.dds", "sword.dds"},
        {"Icons\\", ""},
        {"Icons\\Sword.DDS", "sword.dds"},
        {"A|B.dds", "a_b.dds"},
        {"A_B.dds", "a_b.dds"},
        {"\x81\x7C|.dds", "\xE4\xBA\x85_.dds"},
        {"A|B.dds", "a_b.dds"},
        {"\x81\x7C|.dds", "\xE4\xBA\x85_.dds"},
    };
    IconFileNames icons;
    for (const auto& s : sequence) {
        SCOPED_TRACE(s.stored);
        std::string line = "7|Name|";
        icons.AppendUtf8(line, s.stored);
        EXPECT_EQ(line, "7|Name|" + s.utf8);
    }
}

TEST(IconFileName, ThousandsOfDistinctIconsAreEachConverted) {
    IconFileNames icons;
    const size_t count = 5000;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < count; ++i) {
            std::string line;
            icons.AppendUtf8(line, "Icons\\Item" + std::to_string(i) + ".DDS");
            ASSERT_EQ(line, "item" + std::to_string(i) + ".dds") << "round " << round;
        }
    }
}

TEST(IconFileName, SplitsOnRawBytes) {
    EXPECT_EQ(IconFileBytes("a\\b:c"), "c");
    EXPECT_EQ(IconFileBytes("x\x81:y"), "y");
    EXPECT_EQ(IconFileBytes("plain"), "plain");
}

// The file name starts after the last "\\" or ":" at any place of paths over
// several blocks of every route, with an earlier separator before it, or
// after none.
TEST(IconFileName, SplitsAfterTheLastSeparatorAtAnyPlace) {
    test::OnEachUnitRoute([](UnitRoute) {
        for (const char separator : {'\\', ':'}) {
            for (size_t size = 0; size <= 130; ++size) {
                for (size_t place = 0; place <= size; ++place) {  // at `size`: none
                    std::string icon(size, '\xB0');
                    if (place < size) icon[place] = separator;
                    if (place > 1 && place < size) icon[place / 2] = ':';
                    const std::string expected = place < size ? icon.substr(place + 1) : icon;
                    ASSERT_EQ(IconFileBytes(icon), expected) << "size " << size;
                }
            }
        }
    });
}

}  // namespace
}  // namespace bramtolix
