// "trvc --atlas" as a user runs it on a real extract: the folder gets one
// map file per tile and an index that opens as an atlas spanning them all;
// the tiles together keep every object of the input.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "map/atlas/atlas_indexer.h"
#include "map/atlas/atlas_map.h"
#include "map/open_map.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "trvc/atlas_tiles.h"
#include "trvc/osm_reader.h"

namespace tarvo::trvc {
namespace {

namespace fs = std::filesystem;

const std::string k_trvc = TARVO_PROGRAM_DIR "/trvc";
const std::string k_extract = TARVO_TEST_DATA "/osm/moscow-ostankino-2013.osm.pbf";

int run(const std::string& arguments) {
    const int status = std::system((k_trvc + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> map_files(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".trv") {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

TEST(TrvcAtlas, WritesTilesAndAnIndexThatOpens) {
    const test::TempFolder temp;
    const fs::path folder = temp.path() / "Ostankino";
    ASSERT_EQ(run("--atlas " + folder.string() + " --tile-deg 0.02 " + k_extract), 0);

    const std::set<std::string> tiles = map_files(folder);
    ASSERT_GE(tiles.size(), 4u);  // the district spans several 0.02° squares
    for (const std::string& name : tiles) {
        EXPECT_LE(name.size(), static_cast<std::size_t>(atlas::k_max_member_name)) << name;
    }

    atlas::register_atlas_format();
    const std::u16string index = atlas::index_path(platform::from_utf8(folder.string()));
    map::MapFilePtr file = map::open_map_file(index, map::Reporting::off);
    auto* opened = dynamic_cast<atlas::Atlas*>(file.get());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->record_count(), tiles.size());

    // The atlas spans every tile.
    const map::MapRect bounds = opened->get_bounds();
    for (const std::string& name : tiles) {
        map::MapFilePtr tile =
            map::open_map_file(platform::from_utf8((folder / name).string()), map::Reporting::off);
        ASSERT_NE(tile, nullptr) << name;
        const map::MapRect b = tile->get_bounds();
        EXPECT_LE(bounds.west, b.west) << name;
        EXPECT_LE(bounds.south, b.south) << name;
        EXPECT_GE(bounds.east, b.east) << name;
        EXPECT_GE(bounds.north, b.north) << name;
    }
}

TEST(TrvcAtlas, EveryFeatureLandsInExactlyOneTile) {
    SourceData data;
    std::string error;
    ASSERT_TRUE(read_osm(k_extract, data, error, {})) << error;
    const std::size_t features = data.features.size();
    const std::vector<AtlasTile> tiles = cut_into_tiles(std::move(data), 0.02);
    std::size_t total = 0;
    std::set<std::string> names;
    for (const AtlasTile& tile : tiles) {
        EXPECT_FALSE(tile.data.features.empty());
        total += tile.data.features.size();
        names.insert(tile_file_name(tile));
    }
    EXPECT_EQ(total, features);
    EXPECT_EQ(names.size(), tiles.size());
}

TEST(TrvcAtlas, RefusesATileSizeOutsideItsRange) {
    const test::TempFolder temp;
    for (const char* size : {"0", "-1", "abc", "0.25x", "1000"}) {
        EXPECT_EQ(run("--atlas " + temp.file("a") + " --tile-deg " + size + " " + k_extract), 2)
            << size;
    }
    EXPECT_EQ(run("--tile-deg 0.25 " + k_extract + " -o " + temp.file("one.trv")), 2);
    EXPECT_FALSE(fs::exists(temp.file("a")));
}

}  // namespace
}  // namespace tarvo::trvc
