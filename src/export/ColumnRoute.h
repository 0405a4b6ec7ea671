#pragma once

#include <span>
#include <string>
#include <string_view>

#include "LineBuffer.h"

namespace bramtolix {

class IconColumnTable;
struct NameColumnBuffers;

// One way of writing the catalogue's text columns: the plain one in portable
// C++, or one that takes many units at once with a processor's own
// instructions (src/export/routes, a folder each). Every route writes exactly
// the same bytes, by the rules of ColumnRules.h.
struct ColumnRoute {
    std::string_view name;
    // The name column of a stored name field (its units up to the first NUL,
    // all of them when it holds none), written at the end of `out`.
    void (*putName)(NameColumnBuffers& buffers, LineBuffer& out, std::u16string_view field);
    // The icon column of a stored icon field, likewise.
    void (*putIcon)(const IconColumnTable& table, LineBuffer& out, std::string_view field);
};

// The environment variable that forces a route by its name.
constexpr const char* kRouteVariable = "BRAMTOLIX_ROUTE";

// The route every export takes, chosen on first use: the one kRouteVariable
// names when this processor has it, else the best the processor has.
const ColumnRoute& CurrentColumnRoute();

// The route in use, and why when it is not the one kRouteVariable asks for:
// "avx512", "plain (forced by BRAMTOLIX_ROUTE)", "sse2 (BRAMTOLIX_ROUTE=x is
// not available here)".
std::string ColumnRouteDescription();

// The routes this processor has, the plain one first and the best last.
std::span<const ColumnRoute* const> AvailableColumnRoutes();

// The route of that name when this processor has it, else nullptr.
const ColumnRoute* AvailableColumnRoute(std::string_view name);

}  // namespace bramtolix
