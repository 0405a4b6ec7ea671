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
    int list;
    int32_t from;
    int32_t to;
};

struct AppendedList {
    int list;
    int32_t size;
};

constexpr bool kSharesPrevious = true;

// Every later version, in ascending order: the row of the version before it
// with these sizes changed (list: from -> to) and these lists appended.
struct VersionChanges {
    int version;
    int listCount;
    std::vector<SizeChange> changes;
    std::vector<AppendedList> appended;
    bool sharesPrevious = false;  // the very same array as the version before
};

const std::vector<VersionChanges>& LaterVersions() {
    // clang-format off
    static const std::vector<VersionChanges> versions = {
        {10, 119,
         {{95, 476, 480}},
         {}},
        {12, 119,
         {{55, 1224, 1228}, {70, 400, 404}},
         {}},
        {27, 129,
         {{4, 1404, 1412}, {7, 1104, 1120}, {10, 1156, 1164}, {23, 516, 524}, {39, 1500, 1528},
          {46, 196, 1092}, {47, 196, 1092}, {58, 848, 852}, {70, 404, 416}, {74, 488, 552},
          {84, 404, 412}, {113, 384, 392}},
         {{120, 1356}, {121, 68}, {122, 392}, {123, 352}, {124, 360}, {125, 384}, {126, 344},
          {127, 644}, {128, 2116}, {129, 1092}}},
        {28, 129,
         {{60, 476, 480}, {64, 468, 472}},
         {}},
        {29, 131,
         {{124, 360, 484}, {127, 644, 676}},
         {{130, 468}, {131, 356}}},
        {33, 136,
         {{4, 1412, 1416}, {7, 1120, 1124}, {10, 1164, 1168}, {39, 1528, 1532}},
         {{132, 1092}, {133, 908}, {134, 356}, {135, 344}, {136, 372}}},
        {60, 150,
         {{4, 1416, 1420}, {7, 1124, 1128}, {39, 1532, 1552}, {41, 1224, 2280}, {47, 1092, 1116},
          {58, 852, 864}, {73, 612, 628}, {84, 412, 444}, {90, 2412, 2924}, {95, 480, 516},
          {110, 76, 80}, {125, 384, 404}},
         {{137, 336}, {138, 1956}, {139, 68}, {140, 280}, {141, 376}, {142, 348}, {143, 68},
          {144, 68}, {145, 560}, {146, 132}, {147, 228}, {148, 68}, {149, 280}, {150, 5188}}},
        {61, 150,
         {},
         {}, kSharesPrevious},
        {62, 154,
         {{41, 2280, 3368}, {47, 1116, 1120}, {58, 864, 872}, {73, 628, 636}, {75, 404, 500},
          {80, 452, 468}},
         {{151, 736}, {152, 356}, {153, 72}, {154, 1092}}},
        {63, 155,
         {},
         {{155, 348}}},
        {65, 155,
         {{142, 348, 476}},
         {}},
        {66, 155,
         {{39, 1552, 1556}},
         {}},
        {67, 155,
         {{75, 500, 504}},
         {}},
        {68, 155,
         {},
         {}},
        {69, 157,
         {{110, 80, 92}},
         {{156, 8260}, {157, 2632}}},
        {70, 158,
         {{108, 436, 444}},
         {{158, 900}}},
        {76, 162,
         {{39, 1556, 1560}, {84, 444, 708}, {95, 516, 544}, {119, 368, 372}, {158, 900, 1116}},
         {{159, 136}, {160, 120}, {161, 800}, {162, 84}}},
        {77, 163,
         {},
         {{163, 344}}},
        {80, 165,
         {{125, 404, 408}, {158, 1116, 1564}},
         {{164, 68}, {165, 116}}},
        {81, 166,
         {},
         {{166, 268}}},
        {84, 168,
         {{95, 544, 680}, {158, 1564, 1660}, {161, 800, 428}},
         {{167, 440}, {168, 4292}}},
        {85, 169,
         {},
         {{169, 2244}}},
        {88, 171,
         {{70, 416, 420}},
         {{170, 1128}, {171, 1164}}},
        {99, 187,
         {{39, 1560, 1616}, {67, 204, 332}, {72, 160, 208}, {73, 636, 676}, {80, 468, 552},
          {155, 348, 360}},
         {{172, 356}, {173, 232}, {174, 148}, {175, 588}, {176, 196}, {177, 992}, {178, 868},
          {179, 784}, {180, 92}, {181, 488}, {182, 96}, {183, 2396}, {184, 80}, {185, 728},
          {186, 324}, {187, 348}}},
        {101, 188,
         {{177, 992, 1012}},
         {{188, 76}}},
        {102, 188,
         {{23, 524, 648}},
         {}},
        {104, 188,
         {{165, 116, 148}, {177, 1012, 1140}},
         {}},
        {105, 188,
         {{125, 408, 416}},
         {}},
        {106, 189,
         {},
         {{189, 2128}}},
        {108, 189,
         {{39, 1616, 1648}},
         {}},
        {109, 189,
         {{39, 1648, 1664}, {125, 416, 424}},
         {}},
        {112, 189,
         {{84, 708, 736}},
         {}},
        {114, 189,
         {{70, 420, 424}, {127, 676, 688}, {142, 476, 508}},
         {}},
        {115, 189,
         {{47, 1120, 1124}},
         {}},
        {120, 197,
         {{4, 1420, 1424}, {7, 1128, 1132}, {10, 1168, 1172}, {49, 584, 1096}, {58, 872, 876},
          {70, 424, 428}, {74, 552, 616}, {90, 2924, 3436}, {127, 688, 708}, {160, 120, 128},
          {166, 268, 308}, {177, 1140, 1148}},
         {{190, 72}, {191, 464}, {192, 476}, {193, 1092}, {194, 204}, {195, 224}, {196, 580},
          {197, 316}}},
        {123, 197,
         {{23, 648, 776}, {95, 680, 684}, {124, 484, 612}, {191, 464, 468}},
         {}},
        {127, 197,
         {{80, 552, 560}, {125, 424, 452}},
         {}},
        {145, 214,
         {{36, 436, 476}, {41, 3368, 4392}, {58, 876, 880}, {125, 452, 548}, {127, 708, 1028}},
         {{198, 764}, {199, 348}, {200, 396}, {201, 348}, {202, 444}, {203, 468}, {204, 508},
          {205, 1388}, {206, 1028}, {207, 2940}, {208, 308}, {209, 1364}, {210, 8772},
          {211, 684}, {212, 104}, {213, 1416}, {214, 348}}},
        {156, 231,
         {{4, 1424, 1556}, {75, 504, 512}},
         {{215, 1412}, {216, 624}, {217, 716}, {218, 232}, {219, 360}, {220, 1092}, {221, 520},
          {222, 68}, {223, 68}, {224, 904}, {225, 68}, {226, 68}, {227, 68}, {228, 68},
          {229, 344}, {230, 368}, {231, 504}}},
    };
    // clang-format on
    return versions;
}

[[noreturn]] void TableFault(int version, const std::string& what) {
    throw std::logic_error("version table, version " + std::to_string(version) + ": " + what);
}

struct Table {
    std::deque<RecordSizes> sizes;  // stable addresses for the rows to point at
    std::vector<VersionLayout> rows;

    Table() {
        RecordSizes& base = sizes.emplace_back();
        base.fill(0);
        for (size_t i = 0; i < std::size(kBaseRecordSizes); ++i) base[i + 1] = kBaseRecordSizes[i];
        rows.push_back({7, static_cast<int>(std::size(kBaseRecordSizes)), &base});
        for (const VersionChanges& line : LaterVersions()) rows.push_back(Apply(rows.back(), line));
    }

    VersionLayout Apply(const VersionLayout& previous, const VersionChanges& line) {
        if (line.sharesPrevious) return {line.version, previous.listCount, previous.recordSizes};
        RecordSizes& next = sizes.emplace_back(*previous.recordSizes);
        for (const SizeChange& change : line.changes) {
            if (next[change.list] != change.from)
                TableFault(line.version, "list " + std::to_string(change.list));
            next[change.list] = change.to;
        }
        int listCount = previous.listCount;
        for (const AppendedList& list : line.appended) {
            if (list.list != listCount + 1)
                TableFault(line.version, "appended list " + std::to_string(list.list));
            next[++listCount] = list.size;
        }
        if (listCount != line.listCount) TableFault(line.version, "list count");
        return {line.version, listCount, &next};
    }
};

const Table& TheTable() {
    static const Table table;
    return table;
}

}  // namespace

std::span<const VersionLayout> VersionTable() {
    return TheTable().rows;
}

const VersionLayout* FindVersionLayout(int version) {
    for (const VersionLayout& row : VersionTable()) {
        if (row.version == version) return &row;
    }
    return nullptr;
}

}  // namespace bramtolix
