// trvtool route as scripts run it: a map file on disk, positions in degrees,
// JSON out.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "map/map_units.h"
#include "map/routing/road_map_builder.h"
#include "map/writer/map_writer.h"
#include "support/run_program.h"

namespace tarvo::map::routing {
namespace {

using testing::at;
using testing::RoadMapBuilder;

// The macro must expand to a string literal, since it is joined to the one after it at compile
// time.
const std::string k_trvtool = TARVO_PROGRAM_DIR "/trvtool";

std::string run(const std::string& command, int& status) {
    return tarvo::test::command_output(command, status);
}

// Latitude comes first, so y is printed before x. Seven decimals keep the position to about a
// centimetre.
std::string degrees(MapPoint p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7f,%.7f", map_to_degrees(p.y), map_to_degrees(p.x));
    return text;
}

// Writes a fresh map file before each test and removes it afterwards. Tests that need further
// files derive their names from path_ and remove those files themselves.
class TrvtoolRoute : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two roads joined at (10,0): 10 + 10 grid steps, about 4.8 km.
        RoadMapBuilder builder(3);
        builder.road({{0, 0, 0}, {10, 0, 1}});
        builder.road({{10, 0, 1}, {10, 10, 2}});
        // The process id keeps test processes that run at the same time from overwriting each
        // other's map.
        path_ = ::testing::TempDir() + "trvtool_route_" + std::to_string(getpid()) + ".trv";
        ASSERT_TRUE(writer::save_map_file(path_, builder.bytes()));
    }
    void TearDown() override { std::remove(path_.c_str()); }

    std::string path_;
};

TEST_F(TrvtoolRoute, PrintsThePointsTheLengthAndTheTime) {
    int status = 0;
    const std::string out = run(k_trvtool + " route " + path_ + " --from " + degrees(at(0, 0)) +
                                    " --to " + degrees(at(10, 10)),
                                status);
    EXPECT_EQ(status, 0) << out;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(out.rfind("{\"ok\":true,\"points\":[[", 0), 0u) << out;
    EXPECT_NE(out.find("\"milliseconds\":"), std::string::npos) << out;
    // 0.0214577 degree east along the equator (2388.6 m on WGS84) and as
    // much north along the meridian (2372.6 m).
    const auto length = out.find("\"length\":");
    ASSERT_NE(length, std::string::npos) << out;
    // The key with its quotes and colon is 9 characters long, and stod stops at the first
    // character after the number. The expected value is 2388.6 + 2372.6 = 4761.2.
    EXPECT_NEAR(std::stod(out.substr(length + 9)), 4761.2, 2.0) << out;
}

// Having no route is an ordinary answer: the tool exits with 1 but still prints a complete JSON
// object with empty points and zero length.
TEST_F(TrvtoolRoute, MapWithoutRoadsGivesNoRoute) {
    RoadMapBuilder builder(0);
    builder.line({{0, 0}, {10, 0}});
    const std::string plain = path_ + ".plain.trv";
    ASSERT_TRUE(writer::save_map_file(plain, builder.bytes()));
    int status = 0;
    const std::string out = run(k_trvtool + " route " + plain + " --from 0,0 --to 0,0.01", status);
    std::remove(plain.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    EXPECT_EQ(out.rfind("{\"ok\":false,\"points\":[],\"length\":0.0,", 0), 0u) << out;
}

TEST_F(TrvtoolRoute, BadArgumentsAreRefused) {
    struct Case {
        std::string arguments;
        int exit_code;
    };
    // In order: no --to, a wrong separator (quoted, or the shell would end the command there), a
    // latitude beyond 90, both ways of giving positions at once, and a pairs file that does not
    // exist. The last is a failure at run time rather than of the arguments, hence 1 instead of 2.
    const Case cases[] = {
        {"route " + path_ + " --from 0,0", 2},
        {"route " + path_ + " --from '0;0' --to 1,1", 2},
        {"route " + path_ + " --from 91,0 --to 1,1", 2},
        {"route " + path_ + " --from 0,0 --to 1,1 --pairs " + path_, 2},
        {"route " + path_ + " --pairs " + path_ + ".none", 1},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string out = run(k_trvtool + " " + c.arguments + " 2>&1", status);
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << c.arguments << ": " << out;
    }
}

// Returns the path so that a caller can name and fill the file in one expression.
std::string write_pairs(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return path;
}

TEST_F(TrvtoolRoute, PairsFileGivesOneLinePerRouteInOneRun) {
    // A comment, a blank line, a route, the way back and the first again.
    const std::string pairs = write_pairs(
        path_ + ".pairs", "# from to\n\n" + degrees(at(0, 0)) + " " + degrees(at(10, 10)) + "\n" +
                              degrees(at(10, 10)) + "  " + degrees(at(1, 0)) + "\n" +
                              degrees(at(0, 0)) + " " + degrees(at(10, 10)) + "\n");
    int status = 0;
    const std::string out = run(k_trvtool + " route " + path_ + " --pairs " + pairs, status);
    std::remove(pairs.c_str());
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    // Collects only text that ends in a newline, so an unfinished last line would be missing from
    // the count. Inside the loop, at is an offset and hides the grid helper of that name.
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(out.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 3u) << out;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("{\"ok\":true,\"points\":[[", 0), 0u) << line;
    }
    // The same trip twice gives the same route.
    const auto points = [](const std::string& line) { return line.substr(0, line.find("]]")); };
    EXPECT_EQ(points(lines[2]), points(lines[0]));
}

TEST_F(TrvtoolRoute, BadPairsLineIsNamedAndNothingIsRouted) {
    for (const std::string& bad : {std::string("0,0\n"), std::string("0,0 1,1 2,2\n"),
                                   std::string("0,0 91,1\n"), std::string("0;0 1,1\n")}) {
        const std::string pairs =
            write_pairs(path_ + ".pairs", "0,0 0.01,0.01\n" + bad + "0,0 0.02,0.02\n");
        int status = 0;
        const std::string out =
            run(k_trvtool + " route " + path_ + " --pairs " + pairs + " 2>&1", status);
        std::remove(pairs.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1) << bad << out;
        EXPECT_NE(out.find("line 2: wants LAT,LON LAT,LON"), std::string::npos) << bad << out;
        EXPECT_EQ(out.find("\"ok\""), std::string::npos) << bad << out;
    }
}

}  // namespace
}  // namespace tarvo::map::routing
