#include "NameColumn.h"

#include <gtest/gtest.h>

#include "ColumnRoutes.h"
#include "Utf.h"

namespace bramtolix {
namespace {

struct TextCase {
    std::u16string in;
    std::u16string out;
};

TEST(NameColumn, TrimsEscapesTagsColoursAndReplacesSeparators) {
    const TextCase cases[] = {
        {u"  Fine ^ff0000Red & Blue|X ", u"Fine <font color=#ff0000>Red &amp; Blue!X</font>"},
        // trimming: only units up to U+0020, only at the ends
        {u"", u""},
        {u" \t\r\n\x01\x1f ", u""},
        {u"\x1f"
         u"A B\r\nC\t",
         u"A B  C"},
        {u"\u00a0Name\u3000", u"\u00a0Name\u3000"},
        // colour codes
        {u"Gold^", u"Gold<font color=#></font>"},
        {u"Gold^ab", u"Gold<font color=#ab></font>"},
        {u"^ff0000A^ff0000B", u"<font color=#ff0000>A<font color=#ff0000>B</font>"},
        {u"^ff0000A^00ff00B", u"<font color=#ff0000>A<font color=#00ff00>B</font></font>"},
        {u"^ff0000A^00ff00B^ff0000C",
         u"<font color=#ff0000>A<font color=#00ff00>B<font color=#ff0000>C</font></font>"},
        {u"^12^456X", u"<font color=#12<font color=#456>X<>/font></font>"},
        {u"^^", u"<font color=#<font color=#></fon>t></font>"},
        // a later code takes in the closing tag of an earlier pass, or a copy
        // of the code at the end of the text does
        {u"^ff0000A^ab", u"<font color=#ff0000>A<font color=#ab</fo>nt></font>"},
        {u"^ff^<^ff^<",
         u"<font color=#ff<font color=#&lt>;<>font color=#ff<font color=#&lt>;<>/font></font>"},
        // a code that holds a "^" of its own, twice
        {u"^a^bcdeX^a^bcdeY",
         u"<font color=#a<font color=#bcde>X>"
         u"<font color=#a<font color=#bcde>Y></font></font></font>"},
        // a code cuts a surrogate pair in two; a whole pair in a colour stays whole
        {u"^abcde\xD83D\xDE00X", u"<font color=#abcde\xD83D>\xDE00X</font>"},
        {u"Gold ^\xD83D\xDE00!", u"Gold <font color=#\xD83D\xDE00!></font>"},
        // escaping comes first, so the colour may hold an entity, the tags never
        {u"^a&b", u"<font color=#a&amp;>b</font>"},
        {u"\"Tom's\" <b>&amp;", u"&quot;Tom's&quot; &lt;b&gt;&amp;amp;"},
        // "|" goes last, also inside a tag
        {u"A|B||", u"A!B!!"},
        {u"^ab|cdeX", u"<font color=#ab!cde>X</font>"},
        // each CR and LF inside becomes a space, so a record keeps to one line;
        // the other control characters stay
        {u"A\nB", u"A B"},
        {u"\r\nA\rB\n\nC\r\n", u"A B  C"},
        {u"A\tB\x01"
         u"C\x1f"
         u"D\r",
         u"A\tB\x01"
         u"C\x1f"
         u"D"},
        {u"A|\r|B", u"A! !B"},
        {u"a&\r\n<b>", u"a&amp;  &lt;b&gt;"},
        // ... after the colour codes: inside a code, and next to a lone one
        {u"Gold^ff0000\r\nRed", u"Gold<font color=#ff0000>  Red</font>"},
        {u"Gold\n^ff0000Red", u"Gold <font color=#ff0000>Red</font>"},
        {u"^ab\r\ncdX", u"<font color=#ab  cd>X</font>"},
        // a code with CR and one with LF are two codes: two passes
        {u"^a\rbcdeX^a\nbcdeY", u"<font color=#a bcde>X<font color=#a bcde>Y</font></font>"},
        // names of a block of eight units and more: padding counted at both
        // ends, a first or last block of nothing but padding, entities and "^"
        // among other scripts, a colour of nothing but "^"
        {u"  Long name\t ", u"Long name"},
        {u"\t\t\t\t\t\t\t\t\t\tA very long name", u"A very long name"},
        {u"A very long name\r\n\r\n\r\n\r\n\r\n", u"A very long name"},
        {u"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", u""},
        {u"Меч<剑>&\"Щит\" ^ff0000龍|Зелье^00ff00&amp;",
         u"Меч&lt;剑&gt;&amp;&quot;Щит&quot; <font color=#ff0000>龍!Зелье"
         u"<font color=#00ff00>&amp;amp;</font></font>"},
        {u"^^^^^^^^X^^^^^^^^Y",
         u"<font color=#<font color=#<font color=#<font color=#<font color=#<font color=#"
         u"<font color=#>>>>>>><font color=#X<font> color=#<font color=#<font color=#"
         u"<font color=#<font color=#<font color=#<font color=#>>>>>>><font color=#Y</fon>t>"
         u"</font></font></font></font></font></font></font></font>"},
        // a pair across two blocks of units, pairs and lone halves in long
        // names: a pair is one character, a lone half U+FFFD; a lone half and
        // U+FFFD itself are two codes; U+D7FF is no surrogate
        {u"1234567\xD83D\xDE00 name", u"1234567\xD83D\xDE00 name"},
        {u"name \xDE00\xD83D and \xD83D", u"name \xDE00\xD83D and \xD83D"},
        {u"^a\xD800"
         u"bcdeX^a\uFFFDbcdeY",
         u"<font color=#a\xD800"
         u"bcde>X<font color=#a\uFFFDbcde>Y</font></font>"},
        {u"Long \uD7FF\uE000 name", u"Long \uD7FF\uE000 name"},
    };
    test::OnEachColumnRoute([&](const ColumnRoute& route) {
        NameColumn names(route);  // one object for all, as in an export
        for (const TextCase& c : cases) {
            SCOPED_TRACE(ToUtf8(c.in));
            EXPECT_EQ(test::ColumnText(names, std::u16string_view(c.in)), ToUtf8(c.out));
        }
    });
}

// Every unit up to U+0020 goes from both ends, whatever the name's length,
// on every route; U+0021 and the units past U+0020 inside stay; a NUL ends
// the stored name wherever it stands.
TEST(NameColumn, TakesTheControlsOffBothEndsAndEndsAtANul) {
    test::OnEachColumnRoute([](const ColumnRoute& route) {
        NameColumn names(route);
        for (size_t size = 0; size <= 40; ++size) {
            for (size_t front = 0; front <= size; ++front) {
                for (size_t back = 0; front + back <= size; ++back) {
                    std::u16string text(size, u'\u3000');
                    for (size_t i = 0; i < front; ++i) text[i] = i % 2 ? u' ' : u'\x1F';
                    for (size_t i = size - back; i < size; ++i) text[i] = i % 2 ? u'\t' : u'\x1F';
                    if (front + back < size) text[front] = u'!';
                    if (front + back + 2 < size) text[front + 1] = u'\x01';
                    const std::u16string kept = text.substr(front, size - front - back);
                    ASSERT_EQ(test::ColumnText(names, std::u16string_view(text)), ToUtf8(kept))
                        << size << " " << front << " " << back;
                }
            }
        }
        for (size_t size = 0; size <= 130; ++size) {
            for (size_t nul = 0; nul <= size; ++nul) {  // at `size`: none
                std::u16string field(size, u'\u4E2D');
                if (nul < size) field[nul] = field.back() = u'\0';
                ASSERT_EQ(test::ColumnText(names, std::u16string_view(field)),
                          ToUtf8(field.substr(0, nul)))
                    << "size " << size;
            }
        }
    });
}

// A colour code cut short by the name's end ends there, whatever the name
// before it left behind: here a longer name, whose column reached further,
// and a name whose last block of units starts before its last 64 bytes do
// (its quotes take six bytes each).
TEST(NameColumn, ACodeCutShortEndsWithTheNameAfterALongerName) {
    test::OnEachColumnRoute([](const ColumnRoute& route) {
        NameColumn names(route);  // one object for both, as in an export
        test::ColumnText(names, std::u16string(200, u'y'));
        const std::string column = test::ColumnText(names, std::u16string(12, u'"') + u"^");
        std::u16string quotes;
        for (int i = 0; i < 12; ++i) quotes += u"&quot;";
        EXPECT_EQ(column, ToUtf8(quotes + u"<font color=#></font>"));
    });
}

}  // namespace
}  // namespace bramtolix
