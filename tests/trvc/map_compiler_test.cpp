// Data that does not fit one map file is told apart from other failures, so
// that trvc can point to an atlas (or to smaller tiles) instead of giving up.

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "trvc/atlas_build.h"
#include "trvc/map_compiler.h"

namespace tarvo::trvc {
namespace {

// One point in each of 256 × 256 squares of 256 units of the finest level,
// the smallest subdivision the compiler makes: one point per subdivision
// gives one subdivision more than a level can hold.
SourceData too_many_subdivisions() {
    SourceData data;
    constexpr std::int32_t k_square = 256 << 5;  // map units at 26 level bits
    // On the level's grid, so that no point moves into its neighbour's square.
    const std::int32_t west = degrees_to_map_units(10.1) / k_square * k_square;
    const std::int32_t south = degrees_to_map_units(40.1) / k_square * k_square;
    for (std::int32_t row = 0; row < 256; ++row) {
        for (std::int32_t column = 0; column < 256; ++column) {
            Feature point;
            point.type = 0x2C00;
            point.points = {{west + column * k_square, south + row * k_square}};
            data.features.push_back(std::move(point));
        }
    }
    return data;
}

CompileOptions one_object_per_subdivision() {
    CompileOptions options;
    options.level_bits = {26};
    options.objects_per_subdivision = 1;
    return options;
}

TEST(CompileMap, DataBeyondOneFileAsksForAnAtlas) {
    const CompileResult result =
        compile_map(too_many_subdivisions(), one_object_per_subdivision(), {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.too_big) << result.error;
    EXPECT_FALSE(result.error.empty());
}

TEST(BuildAtlas, ATileBeyondOneFileAsksForSmallerTiles) {
    test::TempFolder folder;
    AtlasOptions atlas;
    atlas.tile_degrees = 1.0;
    const AtlasResult result = build_atlas(too_many_subdivisions(), one_object_per_subdivision(),
                                           folder.file("atlas"), atlas, {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.tile_too_big) << result.error;
}

}  // namespace
}  // namespace tarvo::trvc
