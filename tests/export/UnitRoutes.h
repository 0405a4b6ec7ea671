#pragma once

#include <gtest/gtest.h>

#include <iostream>

#include "UnitRoute.h"

namespace bramtolix::test {

// Runs `check(route)` on each route by which the columns take many units at
// once that this processor has, the best last, as the export takes it.
template <typename Check>
void OnEachUnitRoute(Check check) {
    const struct {
        UnitRoute route;
        const char* name;
    } routes[] = {{UnitRoute::Lanes, "lane by lane"},
                  {UnitRoute::Shuffles, "with shuffles"},
                  {UnitRoute::Compress, "with AVX-512"}};
    for (const auto& [route, name] : routes) {
        SCOPED_TRACE(name);
        if (!UseUnitRoute(route)) {
            std::cout << "this processor has no route " << name << "; it is left out\n";
            continue;
        }
        check(route);
    }
}

}  // namespace bramtolix::test
