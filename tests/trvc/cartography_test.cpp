// What the compiled maps look like under the renderer's rules: areas in an
// order that paints the smaller over the larger, holes, the sea, the bounds
// a new map opens at, and the levels that keep things visible.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawn_areas.h"
#include "map/writer/map_writer.h"
#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"

namespace tarvo::trvc {
namespace {

using testing::drawn_areas;
using testing::hidden_share;

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "cartography_" + std::to_string(getpid()) + "_" + name;
}

// Compiles an OpenStreetMap file into a map file beside the test's others.
std::string compile(const std::string& input, const std::string& name,
                    CompileOptions options = {}) {
    SourceData data;
    std::string error;
    EXPECT_TRUE(read_osm(input, data, error, nullptr)) << error;
    const CompileResult result = compile_map(data, options, nullptr);
    EXPECT_TRUE(result.ok) << result.error;
    const std::string path = temp_path(name + ".trv");
    EXPECT_TRUE(map::writer::save_map_file(path, result.bytes));
    return path;
}

// The extracts of the tree, and those of the folder TARVO_EXTRA_OSM names.
std::vector<std::string> real_extracts() {
    std::vector<std::string> out = {TARVO_TEST_DATA "/osm/moscow-ostankino-2013.osm.pbf",
                                    TARVO_TEST_DATA "/routing/monaco-2020.osm.pbf"};
    if (const char* extra = std::getenv("TARVO_EXTRA_OSM")) {
        for (const auto& entry : std::filesystem::directory_iterator(extra)) {
            const std::string path = entry.path().string();
            if (path.ends_with(".osm.pbf")) {
                out.push_back(path);
            }
        }
    }
    return out;
}

TEST(Cartography, FewFinestLevelAreasLieUnderALargerAreaDrawnLater) {
    for (const std::string& extract : real_extracts()) {
        const std::string map = compile(extract, "real");
        const auto areas = drawn_areas(map);
        ASSERT_FALSE(areas.empty()) << extract;
        const double share = hidden_share(areas);
        std::printf("%s: %zu areas, %.2f %% hidden\n", extract.c_str(), areas.size(), 100 * share);
        EXPECT_LT(share, 0.02) << extract;
        std::remove(map.c_str());
    }
}

}  // namespace
}  // namespace tarvo::trvc
