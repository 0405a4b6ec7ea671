/*
 * Checks how ListKind maps a list number and a file version to a record shape, and what
 * ShapeFields gives each shape. Shape 17 belongs only to list 23, and only from version 145;
 * before that, list 23 has shape 7, as list 124 does.
 */
#include "ListKind.h"

#include <gtest/gtest.h>

#include "ElemList.h"

namespace bramtolix {
namespace {

TEST(ListKind, ShapesOfTheTable) {
    struct Case {
        int list;
        int shape;
    } cases[] = {
        {1, 1},    {59, 0},  {204, 0},  {4, 2},    {84, 3},   {10, 4},  {219, 5},  {185, 6},
        {124, 7},  {231, 8}, {165, 9},  {218, 10}, {195, 11}, {32, 12}, {140, 13}, {145, 14},
        {120, 15}, {39, 16}, {216, 18}, {224, 19}, {229, 1},  {203, 1}, {26, 7},
    };
    // Every case uses version 156, the highest version in the table, so these are the newest
    // shapes.
    for (const Case& c : cases) EXPECT_EQ(ListKind(c.list, 156), c.shape) << c.list;
}

TEST(ListKind, NoListTakesShape17ButList23FromVersion145) {
    // Each list up to kMaxLists is tried, so a second list taking shape 17 would show up here.
    for (int list = 1; list <= kMaxLists; ++list) {
        if (list == 23) continue;
        EXPECT_NE(ListKind(list, 156), 17) << list;
    }
    EXPECT_EQ(ListKind(23, 7), 7);
    EXPECT_EQ(ListKind(23, 127), 7);
    EXPECT_EQ(ListKind(23, 144), 7);
    EXPECT_EQ(ListKind(23, 145), 17);
    EXPECT_EQ(ListKind(23, 156), 17);
}

TEST(ListKind, OnlyShape16ReadsTheShowLevelAndNamesAreShortOrLong) {
    for (int shape = 1; shape <= 19; ++shape) {
        const RecordShape& fields = ShapeFields(shape);
        // Only shape 16 reads the show level; names are 192 bytes for shapes 12 to 15 and 64 for
        // all the rest.
        EXPECT_EQ(fields.showLevel, shape == 16) << shape;
        const bool longName = shape >= 12 && shape <= 15;
        EXPECT_EQ(fields.nameBytes, longName ? 192 : 64) << shape;
    }
}

}  // namespace
}  // namespace bramtolix
