/*
 * Maps a list number and file version to the shape of record fields the extraction reads. A table
 * built once from the rows below gives each list its shape, with shape 1 for lists not named.
 * ListKind picks the shape for a list and version, and ShapeFields turns a shape number into its
 * name and icon offsets.
 */
#include "ListKind.h"

#include <array>
#include <initializer_list>

#include "ElemList.h"

namespace bramtolix {

namespace {

constexpr int kDefaultShape = 1;  // every list not named below

struct ShapeLists {
    int shape;
    std::initializer_list<int> lists;
};

// clang-format off
const ShapeLists kShapeLists[] = {
    {0, {59, 204}},
    {2, {4}},
    {3, {7, 84}},
    {4, {10}},
    {5, {13, 16, 87, 90, 219}},
    {6, {18, 20, 22, 34, 36, 93, 95, 122, 185}},
    {7, {23, 24, 26, 30, 124}},
    {8, {25, 27, 28, 75, 76, 96, 97, 98, 99, 100, 107, 108, 109, 113, 114, 115, 116, 117, 118,
         119, 123, 125, 126, 128, 131, 132, 133, 134, 136, 137, 138, 141, 142, 152, 155, 163, 172,
         183, 187, 192, 198, 199, 200, 201, 202, 213, 214, 230, 231}},
    {9, {80, 149, 165}},
    {10, {70, 218}},
    {11, {29, 62, 151, 177, 179, 195}},
    {12, {32}},
    {13, {140}},
    {14, {145}},
    {15, {120}},
    {16, {39}},
    {18, {216}},
    {19, {224}},
};

// Shape: name offset, name bytes, icon offset (-1: none), show_level.
const RecordShape kShapes[] = {
    /*  0 */ {0, 0, -1, false},
    /*  1 */ {4, 64, -1, false},
    /*  2 */ {12, 64, 464, false},
    /*  3 */ {12, 64, 236, false},
    /*  4 */ {12, 64, 332, false},
    /*  5 */ {12, 64, 204, false},
    /*  6 */ {8, 64, 200, false},
    /*  7 */ {4, 64, 324, false},
    /*  8 */ {4, 64, 196, false},
    /*  9 */ {8, 64, -1, false},
    /* 10 */ {12, 64, -1, false},
    /* 11 */ {4, 64, 68, false},
    /* 12 */ {8, 192, 328, false},
    /* 13 */ {8, 192, 72, false},
    /* 14 */ {12, 192, 76, false},
    /* 15 */ {4, 192, 708, false},
    /* 16 */ {8, 64, -1, true},
    /* 17 */ {4, 64, 452, false},
    /* 18 */ {4, 64, 72, false},
    /* 19 */ {12, 64, 720, false},
};
// clang-format on

constexpr int kList23 = 23;
constexpr int kList23LaterShape = 17;
constexpr int kList23LaterFromVersion = 145;

// Built on the first ListKind call. Every entry starts at the default shape, and entry 0, which is
// no list, starts at shape 0. Each row then overwrites the entries of its lists.
std::array<uint8_t, kMaxLists + 1> BuildListKinds() {
    std::array<uint8_t, kMaxLists + 1> kinds{};
    kinds.fill(kDefaultShape);
    kinds[0] = 0;
    for (const ShapeLists& row : kShapeLists) {
        for (int list : row.lists) kinds[list] = static_cast<uint8_t>(row.shape);
    }
    return kinds;
}

}  // namespace

int ListKind(int list, int version) {
    static const std::array<uint8_t, kMaxLists + 1> kinds = BuildListKinds();
    // Numbers outside 1 to kMaxLists, 0 included, answer shape 0, so they are not extracted.
    if (list < 1 || list > kMaxLists) return 0;
    // List 23 is the one list whose shape depends on the version: version 145 and later answer 17,
    // while version 144 answers the table's 7.
    if (list == kList23 && version >= kList23LaterFromVersion) return kList23LaterShape;
    return kinds[list];
}

const RecordShape& ShapeFields(int shape) {
    // The index is not checked: the shape must be one ListKind can answer, 0 to 19.
    return kShapes[shape];
}

}  // namespace bramtolix
