// The fuzzer's seed corpus is made of fixture maps. This test keeps the
// committed seeds equal to what the fixtures build; run it with
// TARVO_UPDATE_FUZZ_SEEDS=1 to write them again after a fixture changes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map/trv_fixture.h"

namespace tarvo::map {
namespace {

#ifndef TARVO_SOURCE_DIR
#define TARVO_SOURCE_DIR TARVO_TEST_DATA "/../.."
#endif

std::vector<std::uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FuzzSeeds, AreTheFixtureMaps) {
    testing::MapRecipe small = testing::sample_map(1);
    testing::MapRecipe flat = testing::sample_map(2);
    flat.node_count = 0;
    flat.restrictions.clear();
    const std::pair<const char*, std::vector<std::uint8_t>> seeds[] = {
        {"sample.trv", testing::build_map(small).bytes},
        {"sample-no-roads.trv", testing::build_map(flat).bytes},
    };
    const std::string folder = std::string(TARVO_SOURCE_DIR) + "/fuzz/map/corpus/";
    const bool update = std::getenv("TARVO_UPDATE_FUZZ_SEEDS") != nullptr;
    for (const auto& [name, bytes] : seeds) {
        if (update) {
            std::ofstream out(folder + name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        EXPECT_EQ(read_all(folder + name), bytes) << name;
    }
}

}  // namespace
}  // namespace tarvo::map
