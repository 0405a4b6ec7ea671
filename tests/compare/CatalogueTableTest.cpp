#include "CatalogueTable.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "CatalogueRows.h"

namespace bramtolix {
namespace {

using test::Row;
using test::Rows;

CatalogueTable Parsed(std::string_view bytes) {
    CatalogueParser parser;
    parser.Write(bytes);
    return parser.Finish();
}

// What the export writes, and what a line may hold besides: an empty name or
// icon, the largest numbers, a "|" in an icon (which the export never
// replaces), CR or LF inside a name, any UTF-8.
const std::string kLines =
    "7|Fine <font color=#ff0000>Red &amp; Blue!X</font>|sword.dds|4\r\n"
    "4294967295|||231\r\n"
    "0|Меч 剑 \U0001F525|a|b.dds|4294967295\r\n"
    "3|Two\r\nlines\rand\nmore|i|12|x.dds|7\r\n"
    "7|Repeated||8\r\n";

TEST(CatalogueTable, TakesEveryLineOrderedByIdTheFirstOfAnIdWinning) {
    const std::vector<Row> expected = {
        {0, "Меч 剑 \U0001F525", "a|b.dds", 4294967295u},
        {3, "Two\r\nlines\rand\nmore", "i|12|x.dds", 7},
        {7, "Fine <font color=#ff0000>Red &amp; Blue!X</font>", "sword.dds", 4},
        {4294967295u, "", "", 231},
    };
    const CatalogueTable whole = Parsed(kLines);
    EXPECT_EQ(Rows(whole), expected);
    EXPECT_EQ(whole.RepeatedIds(), 1u);

    // Blocks end anywhere, inside a number, a name or a CR LF.
    for (size_t blockSize : {1, 2, 3, 5, 64}) {
        SCOPED_TRACE(blockSize);
        CatalogueParser parser;
        for (size_t at = 0; at < kLines.size(); at += blockSize)
            parser.Write(std::string_view(kLines).substr(at, blockSize));
        EXPECT_EQ(Rows(parser.Finish()), expected);
    }
    EXPECT_EQ(Parsed("").Size(), 0u);
}

TEST(CatalogueTable, RefusesWhatIsNoCatalogueNamingTheLine) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    const std::string good = "1|A|a.dds|4\r\n";
    const Case cases[] = {
        {"x|A|a|4\r\n", "line 1: no item ID and \"|\" at its start"},
        {good + "|A|a|4\r\n", "line 2: no item ID and \"|\" at its start"},
        {good + "12 |A|a|4\r\n", "line 2: no item ID and \"|\" at its start"},
        {"01|A|a|4\r\n",
         "line 1: the item ID is no number from 0 to 4294967295 without "
         "leading zeros"},
        {"4294967296|A|a|4\r\n",
         "line 1: the item ID is no number from 0 to 4294967295 "
         "without leading zeros"},
        {"1|A|a|007\r\n",
         "line 1: the list number is no number from 0 to 4294967295 without "
         "leading zeros"},
        {"1|A\xFF|a|4\r\n", "line 1: the name is not UTF-8"},
        {"1|\xED\xA0\x80|a|4\r\n", "line 1: the name is not UTF-8"},        // a surrogate
        {"1|A|\xC0\xAF|4\r\n", "line 1: the icon file name is not UTF-8"},  // overlong
        {good + "2|B|b|4\n3|C|c|4\n", "line 2: no \"|\", list number and CR LF at its end"},
        {good + "2|B|b|4", "line 2: no \"|\", list number and CR LF at its end"},
        {good + "2|B|b|\r\n", "line 2: no \"|\", list number and CR LF at its end"},
        {good + "2|B", "line 2: no \"|\", list number and CR LF at its end"},
        {"\xEF\xBB\xBF" + good, "line 1: no item ID and \"|\" at its start"},  // a BOM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        try {
            Parsed(c.bytes);
            ADD_FAILURE() << "taken";
        } catch (const CatalogueFormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// Bytes with no line end are refused once a line grows past the longest,
// not kept until the file ends.
TEST(CatalogueTable, RefusesALineLongerThanAnyCatalogueHas) {
    CatalogueParser parser;
    parser.Write("1|A|a|4\r\n2|");
    const std::string block(4096, 'x');
    try {
        for (size_t written = 0; written <= kLongestCatalogueLine; written += block.size())
            parser.Write(block);
        ADD_FAILURE() << "taken";
    } catch (const CatalogueFormatError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "line 2: no \"|\", list number and CR LF within 65536 bytes");
    }
}

}  // namespace
}  // namespace bramtolix
