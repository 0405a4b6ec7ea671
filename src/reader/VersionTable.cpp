/*
 * Builds, once, the record sizes of every supported file version. Version 7's sizes come from a
 * fixed array, and each later version is derived from the row before it by applying its size
 * changes and appended lists. Every change is checked against the size it expects to replace, and
 * every appended number against the running list count. VersionTable exposes the rows in the order
 * built, and FindVersionLayout looks one up by exact version. A line that disagrees with the rows
 * before it throws std::logic_error on first use.
 */
#include "VersionTable.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace bramtolix {

namespace {

// Version 7, the base row: the record sizes of lists 1 to 119, ten to a line.
// clang-format off
constexpr int32_t kBaseRecordSizes[] = {
    84, 68, 356, 1404, 68, 72, 1104, 68, 72, 1156,  // 1-10
    68, 68, 376, 68, 68, 368, 68, 364, 68, 624,  // 11-20
    68, 348, 516, 488, 348, 348, 352, 348, 208, 888,  // 21-30
    68, 892, 68, 340, 68, 436, 84, 196, 1500, 72,  // 31-40
    1224, 72, 72, 200, 200, 196, 196, 644, 584, 72,  // 41-50
    460, 328, 72, 68, 1224, 72, 68, 848, 0, 476,  // 51-60
    348, 196, 336, 468, 340, 208, 204, 68, 68, 400,  // 61-70
    196, 160, 612, 488, 404, 344, 340, 668, 68, 452,  // 71-80
    72, 68, 72, 404, 68, 68, 488, 68, 68, 2412,  // 81-90
    292, 68, 344, 68, 476, 628, 360, 344, 480, 344,  // 91-100
    148, 1092, 368, 76, 584, 76, 356, 436, 344, 76,  // 101-110
    76, 76, 384, 348, 356, 356, 348, 344, 368,  // 111-119
};
// clang-format on

struct SizeChange {
    // The list whose record size changes. `from` must equal that list's size in the previous row,
    // or building the table throws.
    int list;
    int32_t from;
    int32_t to;
};

// A list added after the previous row's last list. Its number must be exactly one more than the
// running list count.
struct AppendedList {
    int list;
    int32_t size;
};

// Every later version, in ascending order: the row of the version before it
// with these record sizes changed (list, from, to) and these lists appended
// (list, size). A version with neither has the previous version's sizes in an
// array of its own, unless it says that it shares the previous version's array.
// The defaults let a row name only what it has.
struct VersionChanges {
    int version = 0;
    int listCount = 0;
    std::vector<SizeChange> changes = {};
    std::vector<AppendedList> appended = {};
    // When true, the row points at the previous row's array instead of a copy of it. Any changes
    // or appended lists on such a line are then ignored.
    bool sharesPreviousRecordSizes = false;
};

// The lines are applied in this order, each to the row built just before it. For example, list 41
// is 1224 in row 7, version 60 changes it to 2280, version 62 from 2280 to 3368, and version 145
// from 3368 to 4392.
const std::vector<VersionChanges>& LaterVersions() {
    // clang-format off
    static const std::vector<VersionChanges> versions = {
        {.version = 10, .listCount = 119, .changes = {{95, 476, 480}}},
        {.version = 12, .listCount = 119, .changes = {{55, 1224, 1228}, {70, 400, 404}}},
        {.version = 27, .listCount = 129,
         .changes = {{4, 1404, 1412}, {7, 1104, 1120}, {10, 1156, 1164}, {23, 516, 524},
                     {39, 1500, 1528}, {46, 196, 1092}, {47, 196, 1092}, {58, 848, 852},
                     {70, 404, 416}, {74, 488, 552}, {84, 404, 412}, {113, 384, 392}},
         .appended = {{120, 1356}, {121, 68}, {122, 392}, {123, 352}, {124, 360}, {125, 384},
                      {126, 344}, {127, 644}, {128, 2116}, {129, 1092}}},
        {.version = 28, .listCount = 129, .changes = {{60, 476, 480}, {64, 468, 472}}},
        {.version = 29, .listCount = 131,
         .changes = {{124, 360, 484}, {127, 644, 676}},
         .appended = {{130, 468}, {131, 356}}},
        {.version = 33, .listCount = 136,
         .changes = {{4, 1412, 1416}, {7, 1120, 1124}, {10, 1164, 1168}, {39, 1528, 1532}},
         .appended = {{132, 1092}, {133, 908}, {134, 356}, {135, 344}, {136, 372}}},
        {.version = 60, .listCount = 150,
         .changes = {{4, 1416, 1420}, {7, 1124, 1128}, {39, 1532, 1552}, {41, 1224, 2280},
                     {47, 1092, 1116}, {58, 852, 864}, {73, 612, 628}, {84, 412, 444},
                     {90, 2412, 2924}, {95, 480, 516}, {110, 76, 80}, {125, 384, 404}},
         .appended = {{137, 336}, {138, 1956}, {139, 68}, {140, 280}, {141, 376}, {142, 348},
                      {143, 68}, {144, 68}, {145, 560}, {146, 132}, {147, 228}, {148, 68},
                      {149, 280}, {150, 5188}}},
        {.version = 61, .listCount = 150, .sharesPreviousRecordSizes = true},
        {.version = 62, .listCount = 154,
         .changes = {{41, 2280, 3368}, {47, 1116, 1120}, {58, 864, 872}, {73, 628, 636},
                     {75, 404, 500}, {80, 452, 468}},
         .appended = {{151, 736}, {152, 356}, {153, 72}, {154, 1092}}},
        {.version = 63, .listCount = 155, .appended = {{155, 348}}},
        {.version = 65, .listCount = 155, .changes = {{142, 348, 476}}},
        {.version = 66, .listCount = 155, .changes = {{39, 1552, 1556}}},
        {.version = 67, .listCount = 155, .changes = {{75, 500, 504}}},
        {.version = 68, .listCount = 155},  // 67's sizes, in an array of its own
        {.version = 69, .listCount = 157,
         .changes = {{110, 80, 92}},
         .appended = {{156, 8260}, {157, 2632}}},
        {.version = 70, .listCount = 158, .changes = {{108, 436, 444}}, .appended = {{158, 900}}},
        {.version = 76, .listCount = 162,
         .changes = {{39, 1556, 1560}, {84, 444, 708}, {95, 516, 544}, {119, 368, 372},
                     {158, 900, 1116}},
         .appended = {{159, 136}, {160, 120}, {161, 800}, {162, 84}}},
        {.version = 77, .listCount = 163, .appended = {{163, 344}}},
        {.version = 80, .listCount = 165,
         .changes = {{125, 404, 408}, {158, 1116, 1564}},
         .appended = {{164, 68}, {165, 116}}},
        {.version = 81, .listCount = 166, .appended = {{166, 268}}},
        {.version = 84, .listCount = 168,
         .changes = {{95, 544, 680}, {158, 1564, 1660}, {161, 800, 428}},
         .appended = {{167, 440}, {168, 4292}}},
        {.version = 85, .listCount = 169, .appended = {{169, 2244}}},
        {.version = 88, .listCount = 171,
         .changes = {{70, 416, 420}},
         .appended = {{170, 1128}, {171, 1164}}},
        {.version = 99, .listCount = 187,
         .changes = {{39, 1560, 1616}, {67, 204, 332}, {72, 160, 208}, {73, 636, 676},
                     {80, 468, 552}, {155, 348, 360}},
         .appended = {{172, 356}, {173, 232}, {174, 148}, {175, 588}, {176, 196}, {177, 992},
                      {178, 868}, {179, 784}, {180, 92}, {181, 488}, {182, 96}, {183, 2396},
                      {184, 80}, {185, 728}, {186, 324}, {187, 348}}},
        {.version = 101, .listCount = 188, .changes = {{177, 992, 1012}}, .appended = {{188, 76}}},
        {.version = 102, .listCount = 188, .changes = {{23, 524, 648}}},
        {.version = 104, .listCount = 188, .changes = {{165, 116, 148}, {177, 1012, 1140}}},
        {.version = 105, .listCount = 188, .changes = {{125, 408, 416}}},
        {.version = 106, .listCount = 189, .appended = {{189, 2128}}},
        {.version = 108, .listCount = 189, .changes = {{39, 1616, 1648}}},
        {.version = 109, .listCount = 189, .changes = {{39, 1648, 1664}, {125, 416, 424}}},
        {.version = 112, .listCount = 189, .changes = {{84, 708, 736}}},
        {.version = 114, .listCount = 189,
         .changes = {{70, 420, 424}, {127, 676, 688}, {142, 476, 508}}},
        {.version = 115, .listCount = 189, .changes = {{47, 1120, 1124}}},
        {.version = 120, .listCount = 197,
         .changes = {{4, 1420, 1424}, {7, 1128, 1132}, {10, 1168, 1172}, {49, 584, 1096},
                     {58, 872, 876}, {70, 424, 428}, {74, 552, 616}, {90, 2924, 3436},
                     {127, 688, 708}, {160, 120, 128}, {166, 268, 308}, {177, 1140, 1148}},
         .appended = {{190, 72}, {191, 464}, {192, 476}, {193, 1092}, {194, 204}, {195, 224},
                      {196, 580}, {197, 316}}},
        {.version = 123, .listCount = 197,
         .changes = {{23, 648, 776}, {95, 680, 684}, {124, 484, 612}, {191, 464, 468}}},
        {.version = 127, .listCount = 197, .changes = {{80, 552, 560}, {125, 424, 452}}},
        {.version = 145, .listCount = 214,
         .changes = {{36, 436, 476}, {41, 3368, 4392}, {58, 876, 880}, {125, 452, 548},
                     {127, 708, 1028}},
         .appended = {{198, 764}, {199, 348}, {200, 396}, {201, 348}, {202, 444}, {203, 468},
                      {204, 508}, {205, 1388}, {206, 1028}, {207, 2940}, {208, 308}, {209, 1364},
                      {210, 8772}, {211, 684}, {212, 104}, {213, 1416}, {214, 348}}},
        {.version = 156, .listCount = 231,
         .changes = {{4, 1424, 1556}, {75, 504, 512}},
         .appended = {{215, 1412}, {216, 624}, {217, 716}, {218, 232}, {219, 360}, {220, 1092},
                      {221, 520}, {222, 68}, {223, 68}, {224, 904}, {225, 68}, {226, 68},
                      {227, 68}, {228, 68}, {229, 344}, {230, 368}, {231, 504}}},
    };
    // clang-format on
    return versions;
}

// Because the table is built inside a function-local static, this exception leaves the first call
// of VersionTable or FindVersionLayout, and a later call attempts the build again.
[[noreturn]] void TableFault(int version, const std::string& what) {
    throw std::logic_error("version table, version " + std::to_string(version) + ": " + what);
}

struct Table {
    // A deque does not move its elements when one is added at the end, so the recordSizes pointers
    // held by earlier rows stay valid while later arrays are added.
    std::deque<RecordSizes> sizes;  // stable addresses for the rows to point at
    // Row 0 is version 7, followed by one row for each line of LaterVersions.
    std::vector<VersionLayout> rows;

    Table() {
        // Index 0 of every array is unused because list numbers start at 1. For example, base[1]
        // is list 1's 84 bytes and base[59] is list 59's 0.
        RecordSizes& base = sizes.emplace_back();
        // Index 0 and the lists not yet appended read as size 0, and every later array inherits
        // this through its copy.
        base.fill(0);
        for (size_t i = 0; i < std::size(kBaseRecordSizes); ++i) base[i + 1] = kBaseRecordSizes[i];
        // The list count is the array's length, 119.
        rows.push_back({.version = 7,
                        .listCount = static_cast<int>(std::size(kBaseRecordSizes)),
                        .recordSizes = &base});
        for (const VersionChanges& line : LaterVersions()) rows.push_back(Apply(rows.back(), line));
    }

    VersionLayout Apply(const VersionLayout& previous, const VersionChanges& line) {
        if (line.sharesPreviousRecordSizes) {
            return {.version = line.version,
                    .listCount = previous.listCount,
                    .recordSizes = previous.recordSizes};
        }
        // The new array starts as a copy of the previous row's sizes and only the copy is edited,
        // so the previous row keeps its own values.
        RecordSizes& next = sizes.emplace_back(*previous.recordSizes);
        for (const SizeChange& change : line.changes) {
            // For example, version 10's change of list 95 expects 476, the size in row 7, and sets
            // it to 480.
            if (next[change.list] != change.from)
                TableFault(line.version, "list " + std::to_string(change.list));
            next[change.list] = change.to;
        }
        int listCount = previous.listCount;
        // The numbering must continue with no gap or repeat: after version 60's 150 lists, version
        // 62 may append only 151, then 152, 153 and 154.
        for (const AppendedList& list : line.appended) {
            if (list.list != listCount + 1)
                TableFault(line.version, "appended list " + std::to_string(list.list));
            next[++listCount] = list.size;
        }
        // A line with neither changes nor appended lists keeps the previous count, so version 68
        // must declare 155, the count of version 67.
        if (listCount != line.listCount) TableFault(line.version, "list count");
        return {.version = line.version, .listCount = listCount, .recordSizes = &next};
    }
};

const Table& TheTable() {
    static const Table table;
    return table;
}

}  // namespace

// The rows run from version 7 up to the last line of LaterVersions.
std::span<const VersionLayout> VersionTable() {
    return TheTable().rows;
}

// Linear search for an exact version. A version between two rows, such as 8, or any version not
// listed, answers nullptr.
const VersionLayout* FindVersionLayout(int version) {
    for (const VersionLayout& row : VersionTable()) {
        if (row.version == version) return &row;
    }
    return nullptr;
}

}  // namespace bramtolix
