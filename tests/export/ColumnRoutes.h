#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ColumnRoute.h"
#include "LineBuffer.h"

namespace bramtolix::test {

// Runs `check(route)` on each route of the text columns this processor has,
// the plain one first.
template <typename Check>
void OnEachColumnRoute(Check check) {
    for (const ColumnRoute* route : AvailableColumnRoutes()) {
        SCOPED_TRACE("route " + std::string(route->name));
        check(*route);
    }
}

// What a column object writes for `field` after text already in the line.
template <typename Column, typename Field>
std::string ColumnText(Column& column, const Field& field) {
    LineBuffer line;
    line.Append("kept|");
    column.Put(line, field);
    return std::string(line.View().substr(5));
}

}  // namespace bramtolix::test
