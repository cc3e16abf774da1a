/*
 * Checks which turn restrictions are read from a small map built in memory and when the list is
 * reported as damaged. A recipe is turned into file bytes, a TrvMap is opened on them, and the
 * records read are compared with the recipe. The damage case alters the finished bytes before
 * opening.
 */
#include "map/turn_restriction.h"

#include <gtest/gtest.h>

#include <memory>

#include "map/trv_fixture.h"
#include "map/trv_map.h"

namespace tarvo::map {
namespace {

// A failed open is recorded but does not stop the test, so the caller still gets a non-null map.
std::unique_ptr<TrvMap> open_recipe(const testing::MapRecipe& recipe) {
    auto map = std::make_unique<TrvMap>(u"roads.trv",
                                        MapStorage::from_bytes(testing::build_map(recipe).bytes));
    EXPECT_TRUE(map->open());
    return map;
}

TEST(TurnRestrictions, ValidRecordsInFileOrderAndExtraBitsSkipped) {
    testing::MapRecipe recipe;
    recipe.node_count = 6;  // node width 3
    // With 20 bits, 0xFFFFF is the largest road offset a record can hold.
    recipe.road_offset_bits = 20;
    recipe.restrictions = {
        {0, 1, 2, 100, 200, false, 0},    {5, 4, 3, 101, 201, true, 31},  // 31 bits to skip
        {6, 1, 2, 100, 200, false, 0},                                    // node 6 does not exist
        {1, 2, 3, 100, 0xFFFFF, true, 0},                                 // road beyond the file
        {3, 3, 3, 0, 1, true, 2},
    };
    const auto map = open_recipe(recipe);
    const TurnRestrictions list = read_turn_restrictions(*map);
    EXPECT_FALSE(list.damaged);
    // Asserted, because the lines below index the list.
    ASSERT_EQ(list.records.size(), 3u);
    EXPECT_EQ(list.records[0], (TurnRestriction{0, 1, 2, 100, 200}));
    EXPECT_EQ(list.records[1], (TurnRestriction{5, 4, 3, 101, 201}));
    EXPECT_EQ(list.records[2], (TurnRestriction{3, 3, 3, 0, 1}));
}

TEST(TurnRestrictions, NoneWithoutANetworkAndDamageWhenCutShort) {
    testing::MapRecipe recipe;
    recipe.node_count = 0;
    recipe.restrictions = {{0, 0, 0, 0, 0, false, 0}};
    EXPECT_TRUE(read_turn_restrictions(*open_recipe(recipe)).records.empty());

    recipe.node_count = 2;
    auto bytes = testing::build_map(recipe).bytes;
    testing::put_u32(bytes, 508, 1000);  // far more records than the list holds
    TrvMap map(u"cut.trv", MapStorage::from_bytes(bytes));
    ASSERT_TRUE(map.open());
    const TurnRestrictions list = read_turn_restrictions(map);
    EXPECT_TRUE(list.damaged);
    // The record set above is still in the recipe. Node 0 exists now, so it is kept although the
    // list is damaged.
    EXPECT_EQ(list.records.size(), 1u);
}

}  // namespace
}  // namespace tarvo::map
