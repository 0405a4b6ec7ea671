#include "ColumnRoute.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace bramtolix {
namespace {

// The route asked for by the environment is the one in use, where the
// processor has it: the whole-export tests run once on each route so.
TEST(ColumnRoute, TheRouteAskedForIsTaken) {
    const char* asked = std::getenv(kRouteVariable);
    if (asked == nullptr || *asked == '\0') {
        EXPECT_EQ(&CurrentColumnRoute(), AvailableColumnRoutes().back());
        return;
    }
    if (AvailableColumnRoute(asked) == nullptr) GTEST_SKIP() << "this processor has no " << asked;
    EXPECT_EQ(CurrentColumnRoute().name, asked);
}

// The plain route is there on every processor, first; each name is found.
TEST(ColumnRoute, ThePlainRouteIsAlwaysThereAndEachIsFoundByItsName) {
    ASSERT_FALSE(AvailableColumnRoutes().empty());
    EXPECT_EQ(AvailableColumnRoutes().front()->name, "plain");
    for (const ColumnRoute* route : AvailableColumnRoutes()) {
        EXPECT_EQ(AvailableColumnRoute(route->name), route);
    }
    EXPECT_EQ(AvailableColumnRoute("no such route"), nullptr);
    EXPECT_EQ(ColumnRouteDescription().rfind(std::string(CurrentColumnRoute().name), 0), 0u);
}

}  // namespace
}  // namespace bramtolix
