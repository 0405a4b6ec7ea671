/*
 * Tests CompareCatalogues on tables parsed from catalogue text. It checks which items are reported
 * as added, removed, renamed, given another icon, moved to another list, or bearing a broken
 * colour tag. Each list in the diff is turned back into item IDs through the table its indexes
 * point into. The expectations show every list ordered by ID, a repeated ID counted only by its
 * first line, and colour faults reported only for names the newer table brings in.
 */
#include "CatalogueDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bramtolix {
namespace {

// The whole text goes to the parser in one block before Finish builds the table.
CatalogueTable Parsed(std::string_view bytes) {
    CatalogueParser parser;
    parser.Write(bytes);
    return parser.Finish();
}

// Plain indexes are read against the table given, the older one for removed items.
std::vector<uint32_t> Ids(const CatalogueTable& table, const std::vector<uint32_t>& indexes) {
    std::vector<uint32_t> ids;
    for (const uint32_t index : indexes) ids.push_back(table[index].id);
    return ids;
}

// Pairs are mapped through their newer index; tests read the older index directly where they need
// it.
std::vector<uint32_t> Ids(const CatalogueTable& table, const std::vector<ItemPair>& pairs) {
    std::vector<uint32_t> ids;
    for (const ItemPair pair : pairs) ids.push_back(table[pair.newer].id);
    return ids;
}

TEST(CatalogueDiff, FindsEachKindOfChangeOrderedById) {
    // Lines in no particular order; 9 is renamed, moved and given another
    // icon at once; 5 in the old file and 6 in the new repeat an ID, and
    // only their first lines count.
    const CatalogueTable older = Parsed(
        "9|Nine|nine.dds|4\r\n"
        "1|One|one.dds|4\r\n"
        "3|Three|three.dds|4\r\n"
        "5|Five|five.dds|4\r\n"
        "5|Five again|x.dds|7\r\n"
        "6|Six|six.dds|4\r\n"
        "4000000000|Big|big.dds|230\r\n"
        "8|Eight|eight.dds|4\r\n");
    // 5 differs only in the case of its icon's extension. 6 repeats its ID with other fields, but
    // its first line matches. 4000000000 gains a well-formed font tag. 8 is unchanged.
    const CatalogueTable newer = Parsed(
        "8|Eight|eight.dds|4\r\n"
        "2|Two|two.dds|4\r\n"
        "9|Nine, new|nine2.dds|7\r\n"
        "6|Six|six.dds|4\r\n"
        "6|Six again|y.dds|4\r\n"
        "5|Five|five.DDS|4\r\n"
        "1|One|one.dds|7\r\n"
        "4000000000|Big <font color=#ff0000>B</font>|big.dds|230\r\n"
        "7|<font color=#ab>Seven</font>|seven.dds|4\r\n");

    const CatalogueDiff diff = CompareCatalogues(older, newer);

    // 7 is the last line of the newer text, yet it follows 2 because the list is in ID order.
    EXPECT_EQ(Ids(newer, diff.added), (std::vector<uint32_t>{2, 7}));
    EXPECT_EQ(Ids(older, diff.removed), (std::vector<uint32_t>{3}));
    // 4000000000 sorts after 9, so IDs are compared as unsigned 32-bit numbers.
    EXPECT_EQ(Ids(newer, diff.names), (std::vector<uint32_t>{9, 4000000000u}));
    // five.dds against five.DDS counts as another icon, so icon names are compared case by case.
    EXPECT_EQ(Ids(newer, diff.icons), (std::vector<uint32_t>{5, 9}));
    EXPECT_EQ(Ids(newer, diff.lists), (std::vector<uint32_t>{1, 9}));
    ASSERT_EQ(diff.names.size(), 2u);
    EXPECT_EQ(older.Name(older[diff.names[0].older]), "Nine");
    EXPECT_EQ(newer.Name(newer[diff.names[0].newer]), "Nine, new");
    // Only 7's name is faulty; the new tag on 4000000000 is well formed and gives a rename but no
    // colour fault.
    ASSERT_EQ(diff.colours.size(), 1u);
    EXPECT_EQ(newer[diff.colours[0].newer].id, 7u);
    EXPECT_EQ(diff.colours[0].fault, "the colour code \"^ab\" is cut short");
    EXPECT_FALSE(diff.Empty());
}

// A broken name that the new file keeps as it was is no change of the new
// file's; one it brings in is, added or renamed.
TEST(CatalogueDiff, ReportsColourFaultsOnlyOfNamesTheNewFileBringsIn) {
    // Two opening tags and one closing tag leave one font tag open.
    const std::string broken = "<font color=#ff0000>A<font color=#ff0000>B</font>";
    const CatalogueTable older = Parsed("1|" + broken + "||4\r\n2|Fine||4\r\n");
    const CatalogueTable same = Parsed("1|" + broken + "||4\r\n2|Fine||4\r\n");
    const CatalogueTable renamed = Parsed("1|" + broken + "||4\r\n2|" + broken + "||4\r\n");

    // The broken name is in both tables unchanged, so nothing at all is reported.
    EXPECT_TRUE(CompareCatalogues(older, same).Empty());
    const CatalogueDiff diff = CompareCatalogues(older, renamed);
    ASSERT_EQ(diff.colours.size(), 1u);
    EXPECT_EQ(renamed[diff.colours[0].newer].id, 2u);
    EXPECT_EQ(diff.colours[0].fault, "a font tag left open");
    // Against an empty older table every item is added, so item 1's broken name counts once. Two
    // empty tables give an empty diff.
    EXPECT_EQ(CompareCatalogues(Parsed(""), older).colours.size(), 1u);
    EXPECT_TRUE(CompareCatalogues(Parsed(""), Parsed("")).Empty());
}

}  // namespace
}  // namespace bramtolix
