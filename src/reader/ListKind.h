#pragma once

#include <cstdint>

namespace bramtolix {

// Which bytes of a record hold its name and icon path. Offsets count from the
// record's first byte; the ID is always bytes 0 to 3.
struct RecordShape {
    int nameOffset = 0;
    int nameBytes = 0;       // 64 (32 units) or 192 (96 units)
    int iconOffset = -1;     // -1: the record carries no icon; otherwise 128 bytes
    bool showLevel = false;  // show_level from byte kShowLevelOffset
};

constexpr int kShowLevelOffset = 548;
constexpr int kIconBytes = 128;

// The extraction shape of a list (0 to 19; 0: the list is not extracted). List
// 23 takes shape 17 in files of version 145 and later, its table shape 7 before.
int ListKind(int list, int version);

// The fields of a shape from 1 to 19.
const RecordShape& ShapeFields(int shape);

}  // namespace bramtolix
