#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ElemList.h"

namespace bramtolix {

// Record size in bytes of each list, at the list's number; entry 0 and the
// entries above a version's list count are 0, and so is list 59, which has no
// fixed record size.
using RecordSizes = std::array<int32_t, kMaxLists + 1>;

// One supported version of the element file.
struct VersionLayout {
    int version = 0;
    int listCount = 0;
    const RecordSizes* recordSizes = nullptr;  // versions 60 and 61 share one array

    int32_t RecordSize(int list) const { return (*recordSizes)[list]; }
};

// The 40 supported versions, in ascending order.
std::span<const VersionLayout> VersionTable();

// The row of a version byte, or nullptr when the version is not supported.
const VersionLayout* FindVersionLayout(int version);

}  // namespace bramtolix
