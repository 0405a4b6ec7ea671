#include "IdSet.h"

#include <gtest/gtest.h>

namespace bramtolix {
namespace {

// Far more IDs than planned for, among them the ends of the range, IDs that
// differ only in their high bits and a run of neighbouring IDs: each is new
// once and known afterwards.
TEST(IdSet, KnowsEveryIdOnceAlsoPastItsPlannedSize) {
    IdSet ids(4);
    std::vector<uint32_t> added = {0, 4294967295u, 2147483648u, 1};
    for (uint32_t i = 2; i < 5000; ++i) added.push_back(i << 16);
    for (uint32_t i = 70001; i < 75000; ++i) added.push_back(i);
    for (const uint32_t id : added) EXPECT_TRUE(ids.Insert(id)) << id;
    for (const uint32_t id : added) EXPECT_FALSE(ids.Insert(id)) << id;
    EXPECT_TRUE(ids.Insert(2));
}

}  // namespace
}  // namespace bramtolix
