// trvtool info and stats as scripts run them: info tells the header and the
// levels from the subdivision records alone, stats decodes every object and
// counts it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "map/writer/map_writer.h"
#include "support/run_program.h"

namespace tarvo::map {
namespace {

// The macro is a string literal set by the build, so the compiler joins it with the name and the
// test does not depend on the search path.
const std::string k_trvtool = TARVO_PROGRAM_DIR "/trvtool";

// The status is the raw one of wait: comparing it with 0 means a normal exit with code 0, and
// other codes must be taken out with WEXITSTATUS.
std::string run(const std::string& command, int& status) {
    return tarvo::test::command_output(command, status);
}

class TrvtoolInspect : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a complete
    // file at path_.
    void SetUp() override {
        // A coarse level with one subdivision and a fine one with two:
        // a point, a line and a road, an area.
        writer::MapWriter writer(writer::MapInfo{u"Two levels"});
        const std::uint32_t coarse = writer.add_level(18);
        const std::uint32_t fine = writer.add_level(24);
        const std::uint32_t c = writer.add_subdivision(coarse);
        const std::uint32_t f1 = writer.add_subdivision(fine);
        const std::uint32_t f2 = writer.add_subdivision(fine);
        writer.add_polyline(coarse, c, 0x01, u"", {{0, 0}, {40000, 0}});
        writer.add_point(fine, f1, 0x2F00, u"Inn", {100, 100});
        writer.add_polyline(fine, f1, 0x18, u"", {{0, 0}, {3000, 200}, {6000, 0}});
        // The nodes match the three vertices one by one. Indices 0 and 1 are used, so the node
        // count set next has to be at least 2.
        writer::RoadData road;
        road.nodes = {0, writer::k_no_node, 1};
        writer.set_road_node_count(2);
        writer.add_road(fine, f2, 0x06, u"", {{0, 500}, {2000, 600}, {4000, 500}}, road);
        writer.add_polygon(fine, f2, 0x50, u"", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
        const writer::WriteResult written = writer.write();
        ASSERT_TRUE(written.ok) << written.error;
        // The process number keeps test programs running at the same time from writing to the same
        // file.
        path_ = ::testing::TempDir() + "trvtool_info_" + std::to_string(getpid()) + ".trv";
        ASSERT_TRUE(writer::save_map_file(path_, written.bytes));
    }
    // Runs even after a failed SetUp. The result of remove is ignored, so a file that was never
    // written is no error.
    void TearDown() override { std::remove(path_.c_str()); }

    std::string path_;
};

TEST_F(TrvtoolInspect, InfoTellsTheLevelsWithoutCountingObjects) {
    int status = 0;
    const std::string out = run(k_trvtool + " info " + path_, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\"title\":\"Two levels\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"road_nodes\":2,"), std::string::npos) << out;
    EXPECT_NE(out.find("\"levels\":[{\"bits\":18,\"subdivisions\":1},"
                       "{\"bits\":24,\"subdivisions\":2}],\"damaged\":false}"),
              std::string::npos)
        << out;
    // The key for the number of points appears in the output of stats, so its absence here shows
    // that info does not count objects.
    EXPECT_EQ(out.find("\"points\""), std::string::npos) << out;
}

TEST_F(TrvtoolInspect, StatsCountsEveryObjectOfEveryLevel) {
    int status = 0;
    const std::string out = run(k_trvtool + " stats " + path_, status);
    EXPECT_EQ(status, 0) << out;
    // Compares the whole output, so order of keys and final newline count too. On the fine level
    // the road is among the 2 polylines as well as under roads, and the 11 vertices are 1 of the
    // point, 3 of the line, 3 of the road and 4 of the polygon.
    EXPECT_EQ(out,
              "{\"levels\":["
              "{\"bits\":18,\"subdivisions\":1,\"points\":0,\"polylines\":1,\"polygons\":0,"
              "\"roads\":0,\"vertices\":2},"
              "{\"bits\":24,\"subdivisions\":2,\"points\":1,\"polylines\":2,\"polygons\":1,"
              "\"roads\":1,\"vertices\":11}],\"damaged\":false}\n");
}

TEST_F(TrvtoolInspect, StatsWantsOneMap) {
    int status = 0;
    // Error text goes to standard error, so it is joined to the captured output. A missing
    // argument exits with 2 and a file that cannot be opened as a map with 1, which lets scripts
    // tell wrong use from a bad file.
    const std::string out = run(k_trvtool + " stats 2>&1", status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    const std::string missing = run(k_trvtool + " stats " + path_ + ".none 2>&1", status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << missing;
    EXPECT_NE(missing.find("is no map file"), std::string::npos) << missing;
}

}  // namespace
}  // namespace tarvo::map
