// "trvc --atlas" as a user runs it on a real extract: the folder gets one
// map file per tile and an index that opens as an atlas spanning them all;
// the tiles together keep every object of the input.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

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

// Discards the program's error output and reduces the wait status to an exit code; -1 stands for a
// shell that could not start or did not exit by itself. The arguments reach the shell unquoted, so
// paths in them must hold no spaces.
int run(const std::string& arguments) {
    const int status = std::system((k_trvc + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binary mode keeps the bytes as stored; a file that does not open gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every map file of a folder by name, with its bytes.
std::map<std::string, std::string> map_bytes(const fs::path& folder) {
    // Keyed by name, the result does not depend on the order in which the directory is listed, so
    // two folders compare with one ==. The index has another extension and stays out.
    std::map<std::string, std::string> maps;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".trv") {
            maps[entry.path().filename().string()] = read_file(entry.path());
        }
    }
    return maps;
}

// The lines trvc prints on stdout.
std::vector<std::string> output_lines(const std::string& arguments) {
    // The exit status is dropped and a pipe that does not open gives no lines, so callers check
    // the count. fgets takes at most 4095 bytes at a time, so a longer line would come out in
    // pieces.
    std::vector<std::string> lines;
    FILE* pipe = popen((k_trvc + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return lines;
    }
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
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

    // overview.trv has the same extension, so it is counted and checked here like a tile, and the
    // record count below includes it.
    const std::set<std::string> tiles = map_files(folder);
    ASSERT_GE(tiles.size(), 4u);  // the district spans several 0.02° squares
    for (const std::string& name : tiles) {
        EXPECT_LE(name.size(), static_cast<std::size_t>(atlas::k_max_member_name)) << name;
    }

    atlas::register_atlas_format();
    const std::u16string index = atlas::index_path(platform::from_utf8(folder.string()));
    map::MapFilePtr file = map::open_map_file(index, map::Reporting::off);
    // A null file and a map of another kind both come out of the cast as null, so one check covers
    // both. The atlas still belongs to file.
    auto* opened = dynamic_cast<atlas::Atlas*>(file.get());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->record_count(), tiles.size());

    // The atlas spans every tile.
    const map::MapRect bounds = opened->get_bounds();
    // Shared edges are allowed: the outermost tiles may lie right on the atlas's bounds, so the
    // comparisons are not strict.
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

TEST(TrvcAtlas, EveryCoreWritesTheSameMembersAsOne) {
    const test::TempFolder temp;
    const fs::path one = temp.path() / "one";
    const fs::path many = temp.path() / "many";
    ASSERT_EQ(run("--atlas " + one.string() + " --tile-deg 0.02 -j 1 " + k_extract), 0);
    ASSERT_EQ(run("--atlas " + many.string() + " --tile-deg 0.02 -j 8 " + k_extract), 0);
    const std::map<std::string, std::string> expected = map_bytes(one);
    EXPECT_TRUE(expected.count("overview.trv") != 0);
    EXPECT_GE(expected.size(), 5u);
    // Compared as a bool, since EXPECT_EQ would print the binary contents of the maps on failure.
    EXPECT_TRUE(map_bytes(many) == expected);
}

// The jobs of a plan, each run on its own and the index written at the end,
// make the same atlas as one run.
TEST(TrvcAtlas, APlanOfJobsMakesTheSameAtlas) {
    const test::TempFolder temp;
    const fs::path whole = temp.path() / "whole";
    const fs::path shared = temp.path() / "shared";
    ASSERT_EQ(run("--atlas " + whole.string() + " --tile-deg 0.02 " + k_extract), 0);
    // Each line printed is a job name that goes back to the program unchanged as the value of
    // --tile.
    const std::vector<std::string> jobs = output_lines(
        "--atlas " + shared.string() + " --tile-deg 0.02 --plan --plan-jobs 3 " + k_extract);
    ASSERT_EQ(jobs.size(), 4u);  // the overview and three jobs of tiles
    EXPECT_EQ(jobs.front(), "overview");
    for (const std::string& job : jobs) {
        ASSERT_EQ(run("--atlas " + shared.string() + " --tile-deg 0.02 -j 1 --tile " + job + " " +
                      k_extract),
                  0)
            << job;
    }
    EXPECT_FALSE(fs::exists(shared / "Index.tidx")) << "the jobs leave the index to the end";
    // The index is made from the maps already in the folder, so this run gets no extract; naming
    // one is refused.
    ASSERT_EQ(run("--atlas " + shared.string() + " --index"), 0);
    EXPECT_TRUE(map_bytes(shared) == map_bytes(whole));
    // The maps must agree byte for byte, the index in size alone.
    EXPECT_EQ(read_file(shared / "Index.tidx").size(), read_file(whole / "Index.tidx").size());

    // One member a line without a job count.
    const std::vector<std::string> members =
        output_lines("--atlas " + shared.string() + " --tile-deg 0.02 --plan " + k_extract);
    EXPECT_EQ(members.size(), map_bytes(whole).size());
}

TEST(TrvcAtlas, RefusesMembersItDoesNotKnow) {
    const test::TempFolder temp;
    const std::string folder = temp.file("a");
    // Exit status 1 answers a request that is well formed but cannot be met, an unknown member or
    // a folder without maps; 2 answers options that do not go together, such as --plan outside
    // --atlas.
    EXPECT_EQ(run("--atlas " + folder + " --tile tile_x " + k_extract), 1);
    EXPECT_EQ(run("--atlas " + folder + " --tile overview --plan " + k_extract), 2);
    EXPECT_EQ(run("--atlas " + folder + " --index " + k_extract), 2);
    EXPECT_EQ(run("--atlas " + folder + " --index"), 1) << "no maps to index";
    EXPECT_EQ(run("--plan " + k_extract + " -o " + temp.file("one.trv")), 2);
}

TEST(TrvcAtlas, EveryFeatureLandsInExactlyOneTile) {
    SourceData data;
    std::string error;
    ASSERT_TRUE(read_osm(k_extract, data, error, {})) << error;
    std::map<TileKey, std::size_t> tiles;
    for (const Feature& feature : data.features) {
        const std::optional<TileKey> key = tile_of(feature, 0.02);
        ASSERT_TRUE(key.has_value()) << "a feature without a tile";
        // Each feature adds one to a single counter, so the sum over the tiles must come back to
        // the number of features.
        ++tiles[*key];
    }
    std::size_t total = 0;
    std::set<std::string> names;
    for (const auto& [key, features] : tiles) {
        EXPECT_NE(features, 0u);
        total += features;
        const std::string member = tile_member(key);
        names.insert(member + ".trv");
        // The name must decode to the very key it was made from.
        EXPECT_EQ(tile_of_member(member), key) << member;
    }
    EXPECT_EQ(total, data.features.size());
    // Two keys with one name would leave the set smaller than the map.
    EXPECT_EQ(names.size(), tiles.size());
}

TEST(TrvcAtlas, RefusesATileSizeOutsideItsRange) {
    const test::TempFolder temp;
    for (const char* size : {"0", "-1", "abc", "0.25x", "1000"}) {
        EXPECT_EQ(run("--atlas " + temp.file("a") + " --tile-deg " + size + " " + k_extract), 2)
            << size;
    }
    // A tile size belongs to --atlas, so a run that writes a single map refuses it too.
    EXPECT_EQ(run("--tile-deg 0.25 " + k_extract + " -o " + temp.file("one.trv")), 2);
    // The size is checked before the folder is created.
    EXPECT_FALSE(fs::exists(temp.file("a")));
}

}  // namespace
}  // namespace tarvo::trvc
