#pragma once

// The routes' tables, each defined in its own folder, and whether the
// processor has what a route needs. Which of them a build holds is the build's
// choice (CMakeLists.txt).

#include "ColumnRoute.h"

namespace bramtolix::routes {

extern const ColumnRoute kPlainRoute;
extern const ColumnRoute kSse2Route;
extern const ColumnRoute kAvx512Route;

bool ProcessorHasAvx512Route();

}  // namespace bramtolix::routes
