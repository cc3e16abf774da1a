// tarvo-nmea simulate: a drive along the road route, read back by the very
// parser the program uses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// Gives the command's standard output line by line, newlines kept. The exit status is dropped and
// a failed popen gives an empty list, so callers have to check what they got.
std::vector<std::string> run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::vector<std::string> lines;
    char buffer[8192];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
        lines.emplace_back(buffer);
    }
    return lines;
}

// Takes the number after "key": in a line of JSON. Without one it returns NAN, which fails
// EXPECT_NEAR and EXPECT_EQ alike, so an absent field can't pass as a zero.
double number(const std::string& line, const std::string& key) {
    std::smatch m;
    const std::regex pattern("\"" + key + "\":(-?[0-9.eE+-]+)");
    return std::regex_search(line, m, pattern) ? std::stod(m[1].str()) : NAN;
}

TEST(Simulate, DrivesTheRouteAtTheGivenSpeed) {
    tarvo::test::TempFolder dir;
    const std::string tool = std::string(TARVO_PROGRAM_DIR) + "/tarvo-nmea";
    const std::string map = std::string(TARVO_TEST_DATA) + "/map/moscow-ostankino.trv";
    const std::string log = dir.file("drive.log");
    ASSERT_EQ(
        std::system((tool + " simulate '" + map +
                     "' --from 55.8195,37.6110 --to 55.8236,37.6327 --speed 60 > '" + log + "'")
                        .c_str()),
        0);

    std::vector<std::string> fixes;
    // Fixes without a latitude are left out, so front() and back() below are places on the route.
    for (const std::string& line : run(tool + " parse '" + log + "'")) {
        if (line.find("\"type\":\"fix\"") != std::string::npos &&
            line.find("\"latitude\"") != std::string::npos) {
            fixes.push_back(line);
        }
    }
    // 60 km/h is 16.7 m/s, so one fix a second makes 60 fixes a kilometre.
    ASSERT_GT(fixes.size(), 60u);  // a couple of kilometres at 60 km/h
    EXPECT_NEAR(number(fixes.front(), "latitude"), 55.8195, 0.002);
    EXPECT_NEAR(number(fixes.front(), "longitude"), 37.6110, 0.002);
    EXPECT_NEAR(number(fixes.back(), "latitude"), 55.8236, 0.001);
    EXPECT_NEAR(number(fixes.back(), "longitude"), 37.6327, 0.001);
    EXPECT_EQ(number(fixes.back(), "speed"), 0);  // standing at the goal
    // Leaves out the first fix and the last six, as the drive ends standing: of 100 fixes, 1 to 93
    // are checked. oleTime counts days, hence the factor 86400 to get seconds.
    for (std::size_t i = 1; i + 6 < fixes.size(); ++i) {
        EXPECT_NEAR(number(fixes[i], "speed"), 60.0, 0.2) << fixes[i];
        // One fix a second.
        EXPECT_NEAR((number(fixes[i], "oleTime") - number(fixes[i - 1], "oleTime")) * 86400.0, 1.0,
                    0.01);
    }
}

// The first goal has a latitude but no longitude, the second run names a map that does not exist;
// both have to end with a nonzero status.
TEST(Simulate, RefusesPositionsWithoutARoute) {
    const std::string tool = std::string(TARVO_PROGRAM_DIR) + "/tarvo-nmea";
    const std::string map = std::string(TARVO_TEST_DATA) + "/map/moscow-ostankino.trv";
    EXPECT_NE(std::system((tool + " simulate '" + map +
                           "' --from 55.8195,37.6110 --to 55.8320 2>/dev/null >/dev/null")
                              .c_str()),
              0);
    EXPECT_NE(
        std::system((tool + " simulate /nonexistent.trv --from 1,1 --to 2,2 2>/dev/null").c_str()),
        0);
}

}  // namespace
