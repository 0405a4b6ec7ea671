/*
 * Checks the table of known element-file versions: which 40 versions it holds, how many lists each
 * has, and that FindVersionLayout finds exactly those among all byte values. Also checks the
 * record size each row gives per list. Rows may share one size array, and a size set in one
 * version carries on to later versions until it is changed again.
 */
#include "VersionTable.h"

#include <gtest/gtest.h>

#include <map>

namespace bramtolix {
namespace {

TEST(VersionTable, HoldsTheFortyVersionsWithTheirListCounts) {
    const std::map<int, int> expected = {
        {7, 119},   {10, 119},  {12, 119},  {27, 129},  {28, 129},  {29, 131},  {33, 136},
        {60, 150},  {61, 150},  {62, 154},  {63, 155},  {65, 155},  {66, 155},  {67, 155},
        {68, 155},  {69, 157},  {70, 158},  {76, 162},  {77, 163},  {80, 165},  {81, 166},
        {84, 168},  {85, 169},  {88, 171},  {99, 187},  {101, 188}, {102, 188}, {104, 188},
        {105, 188}, {106, 189}, {108, 189}, {109, 189}, {112, 189}, {114, 189}, {115, 189},
        {120, 197}, {123, 197}, {127, 197}, {145, 214}, {156, 231},
    };
    std::map<int, int> actual;
    for (const VersionLayout& row : VersionTable()) actual[row.version] = row.listCount;
    EXPECT_EQ(actual, expected);

    // Every byte value is tried, because the version is a single byte in the file.
    for (int version = 0; version <= 255; ++version) {
        const VersionLayout* row = FindVersionLayout(version);
        EXPECT_EQ(row != nullptr, expected.count(version) == 1) << version;
        if (row) {
            EXPECT_EQ(row->version, version);
        }
    }
}

TEST(VersionTable, RowsKeepTheirShape) {
    for (const VersionLayout& row : VersionTable()) {
        SCOPED_TRACE(row.version);
        // List 0 and lists past the row's count have no size; every other list in range must have
        // a positive size.
        EXPECT_EQ(row.RecordSize(0), 0);
        EXPECT_EQ(row.RecordSize(59), 0);  // walked, not sized
        for (int list = 1; list <= kMaxLists; ++list) {
            if (list == 59) continue;
            if (list <= row.listCount) {
                EXPECT_GT(row.RecordSize(list), 0) << list;
            } else {
                EXPECT_EQ(row.RecordSize(list), 0) << list;
            }
        }
    }
}

TEST(VersionTable, SixtyAndSixtyOneShareOneArrayWhile68OnlyEquals67) {
    const VersionLayout* v60 = FindVersionLayout(60);
    const VersionLayout* v61 = FindVersionLayout(61);
    const VersionLayout* v67 = FindVersionLayout(67);
    const VersionLayout* v68 = FindVersionLayout(68);
    // Versions 60 and 61 point at the very same array; 67 and 68 hold separate arrays with equal
    // contents, while 66's contents differ from 67's.
    EXPECT_EQ(v60->recordSizes, v61->recordSizes);
    EXPECT_NE(v67->recordSizes, v68->recordSizes);
    EXPECT_EQ(*v67->recordSizes, *v68->recordSizes);
    EXPECT_NE(*FindVersionLayout(66)->recordSizes, *v67->recordSizes);
}

TEST(VersionTable, BaseRowAndLaterChanges) {
    struct Case {
        int version;
        int list;
        int32_t size;
    } cases[] = {
        // the base row, first and last of its lines
        {7, 1, 84},
        {7, 10, 1156},
        {7, 58, 848},
        {7, 90, 2412},
        {7, 111, 76},
        {7, 119, 368},
        // changed sizes carry on to later versions until changed again
        {10, 95, 480},
        {12, 95, 480},
        {12, 55, 1228},
        {27, 4, 1412},
        {33, 4, 1416},
        {60, 4, 1420},
        {120, 4, 1424},
        {156, 4, 1556},
        {84, 161, 428},
        {127, 161, 428},
        {66, 39, 1556},
        {99, 39, 1616},
        {109, 39, 1664},
        {156, 39, 1664},
        {29, 124, 484},
        {123, 124, 612},
        {156, 124, 612},
        // appended lists
        {27, 120, 1356},
        {27, 129, 1092},
        {60, 150, 5188},
        {145, 210, 8772},
        {145, 214, 348},
        {156, 215, 1412},
        {156, 231, 504},
        // list 26 keeps 348 bytes in every version
        {7, 26, 348},
        {156, 26, 348},
    };
    for (const Case& c : cases) {
        // FindVersionLayout is dereferenced directly, so each case's version must be in the table.
        EXPECT_EQ(FindVersionLayout(c.version)->RecordSize(c.list), c.size)
            << "version " << c.version << " list " << c.list;
    }
}

TEST(VersionTable, LargestRecordIsList210FromVersion145) {
    int32_t largest = 0;
    for (const VersionLayout& row : VersionTable()) {
        for (int list = 1; list <= row.listCount; ++list)
            largest = std::max(largest, row.RecordSize(list));
    }
    // 8772 bytes is list 210's size from version 145, the largest in any row.
    EXPECT_EQ(largest, 8772);
}

}  // namespace
}  // namespace bramtolix
