#pragma once

// What every route's file includes before its shared steps (NameColumnPasses.h,
// IconColumnSteps.h): those are included inside the route's own namespace and
// target region, and include nothing themselves.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "ColumnRoute.h"
#include "ColumnRules.h"
#include "IconColumnTable.h"
#include "LineBuffer.h"
#include "NameColumn.h"
#include "Utf.h"

namespace bramtolix::routes {

// Where a route notes, while it escapes a name, the places of the code
// starts it writes: one place a unit and a block more, whether the unit is a
// code start or not; only those of code starts are counted.
struct CaretPlaces {
    const char* start;  // of the bytes written
    uint32_t* places;
    size_t count = 0;
};

// Where a colour code that starts at a code start of the text ends, and
// whether it has all its units (else it runs to the end of the text).
struct CodeEnd {
    size_t end = 0;
    bool whole = false;
};

}  // namespace bramtolix::routes
