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

// Long winding roads without junctions, far apart in the input among many points:
// the compiler cuts them into pieces at road nodes of its own, numbered after
// the source's whatever thread built which part of the input.
TEST(CompileMap, RoadNodesAddedForCutsAreTheSameOnAnyNumberOfThreads) {
    SourceData data;
    const std::int32_t west = degrees_to_map_units(10.0);
    const std::int32_t south = degrees_to_map_units(40.0);
    const std::int32_t step = degrees_to_map_units(0.01);
    std::int64_t next_node = 1;
    for (int k = 0; k < 9000; ++k) {
        Feature f;
        if (k % 3000 == 10) {
            f.geometry = Geometry::line;
            f.type = 0x06;
            f.road = true;
            f.way_id = k;
            for (int i = 0; i < 40; ++i) {
                f.points.push_back({west + i * step, south + k * 64 + (i % 2) * 400});
                f.nodes.push_back(next_node++);
            }
        } else {
            f.type = 0x2C00;
            f.points = {{west + (k % 90) * step / 3, south + (k / 90) * step / 3}};
        }
        data.features.push_back(std::move(f));
    }
    auto compile = [&](std::size_t threads) {
        CompileOptions options;
        options.level_threads = threads;
        return compile_map(data, options, {});
    };
    const CompileResult one = compile(1);
    ASSERT_TRUE(one.ok) << one.error;
    EXPECT_GT(one.road_nodes, 6u);  // two ends a road, and the cuts between
    for (const std::size_t threads : {4, 16}) {
        const CompileResult many = compile(threads);
        ASSERT_TRUE(many.ok) << many.error;
        EXPECT_EQ(many.road_nodes, one.road_nodes);
        EXPECT_EQ(many.bytes, one.bytes) << threads << " threads";
    }
}

}  // namespace
}  // namespace tarvo::trvc
