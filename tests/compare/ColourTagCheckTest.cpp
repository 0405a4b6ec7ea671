/*
 * Tests ColourTagFault on catalogue names. A name gets nothing when its font tags are balanced and
 * each colour is six hexadecimal digits in either case; otherwise it gets a sentence naming the
 * fault. The faulty cases include tags the export makes of cut-short colour codes, which are
 * reported as the original "^" code, and tags no export makes.
 */
#include "ColourTagCheck.h"

#include <gtest/gtest.h>

namespace bramtolix {
namespace {

TEST(ColourTagCheck, AcceptsWellFormedTagsAndNamesWithout) {
    for (const char* name : {
             "",
             "Plain &lt;b&gt; &amp; ^ text",
             "Fine <font color=#ff0000>Red &amp; Blue!X</font>",
             "<font color=#ff0000>A<font color=#00FF00>B</font></font>",
             "<font color=#aBcDeF></font><font color=#012345>x</font>",
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ColourTagFault(name), std::nullopt);
    }
}

// The names the export makes of faulty codes, and tags no export makes.
TEST(ColourTagCheck, NamesWhatIsWrong) {
    struct Case {
        const char* name;
        const char* fault;
    };
    // A colour longer than six characters is quoted as its first 12 characters and an ellipsis, as
    // "ab<font colo…" shows. An escaped "&lt;" is quoted as written. Each extra open tag is
    // counted, so two give "2 font tags left open".
    const Case cases[] = {
        {"Gold<font color=#ab></font>", "the colour code \"^ab\" is cut short"},
        {"Gold<font color=#></font>", "the colour code \"^\" is cut short"},
        {"<font color=#ff0000>A<font color=#ff0000>B</font>", "a font tag left open"},
        {"<font color=#ff0000>A<font color=#ff0000>B<font color=#ff0000>C</font>",
         "2 font tags left open"},
        {"<font color=#zz0000>A</font>", "the colour \"zz0000\" is not six hexadecimal digits"},
        {"<font color=#&lt;ab>A</font>", "the colour \"&lt;ab\" is not six hexadecimal digits"},
        {"<font color=#ab<font color=#cde>f1>2</font></font>",
         "the colour \"ab<font colo…\" is not six hexadecimal digits"},
        {"A</font>", "a </font> with no tag open before it"},
        {"<font color=#ff0000>A</font></font>", "a </font> with no tag open before it"},
        {"A <b>B</b>", "a \"<\" that starts no font tag"},
        {"A<font color=#ff0000", "a font tag with no \">\""},
    };
    // The fault text must match exactly, so any change to the wording of ColourTagFault's
    // sentences breaks these cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColourTagFault(c.name), std::optional<std::string>(c.fault));
    }
}

}  // namespace
}  // namespace bramtolix
