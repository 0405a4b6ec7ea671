#include "IconColumn.h"

#include <gtest/gtest.h>

#include <string>

#include "ColumnRoutes.h"

namespace bramtolix {
namespace {

TEST(IconColumn, KeepsTheFileNameDecodedAndLowerCased) {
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
        // the field ends at its first zero byte
        {"zero byte", std::string("Icons\\A.DDS\0B\\C", 13), "a.dds"},
    };
    test::OnEachColumnRoute([&](const ColumnRoute& route) {
        IconColumn icons(route);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(test::ColumnText(icons, std::string_view(c.stored)), c.utf8);
        }
    });
}

// The file name starts after the last "\\" or ":" at any place of paths over
// several blocks of every route, with an earlier separator before it, or
// after none; a zero byte ends the field at any place too.
TEST(IconColumn, SplitsAfterTheLastSeparatorAtAnyPlace) {
    test::OnEachColumnRoute([](const ColumnRoute& route) {
        const IconColumn icons(route);
        for (const char separator : {'\\', ':', '\0'}) {
            for (size_t size = 0; size <= 130; ++size) {
                for (size_t place = 0; place <= size; ++place) {  // at `size`: none
                    std::string icon(size, 'a');
                    for (size_t i = 0; i < size; ++i) icon[i] = static_cast<char>('a' + i % 26);
                    if (place > 1 && place < size) icon[place / 2] = ':';
                    if (place < size) icon[place] = separator;
                    std::string expected = icon.substr(0, icon.find('\0'));
                    expected = expected.substr(expected.find_last_of("\\:") + 1);
                    ASSERT_EQ(test::ColumnText(icons, std::string_view(icon)), expected)
                        << "size " << size << ", place " << place;
                }
            }
        }
    });
}

}  // namespace
}  // namespace bramtolix
