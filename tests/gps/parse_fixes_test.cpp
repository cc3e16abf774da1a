// tarvo-nmea parse --fixes N: the first N committed fixes, then the summary.

#include <gtest/gtest.h>

#include <string>

#include "gpsd_peer.h"

namespace tarvo::gps {
namespace {

// What one run of the tool left behind; status stays -1 if it could not be started, which matches
// neither the 0 nor the 2 the tests expect.
struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun run_tool(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(TARVO_PROGRAM_DIR) + "/tarvo-nmea");
    test::Child tool;
    ToolRun run;
    if (tool.start(std::move(args), "", true)) {
        // Read to the end before waiting: a child blocked on a full output pipe would never exit.
        run.output = tool.rest_of_output();
        run.status = tool.wait();
    }
    return run;
}

// Resumes one character past each match, so overlapping matches count too: "aa" is found twice in
// "aaa".
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(ParseTool, StopsAfterTheFixesAskedFor) {
    const std::string log = std::string(TARVO_TEST_DATA) + "/nmea/nd-1005.log";
    for (const char* n : {"1", "4"}) {
        // The option may come before or after the log.
        for (const bool first : {false, true}) {
            const ToolRun run = first ? run_tool({"parse", "--fixes", n, log})
                                      : run_tool({"parse", log, "--fixes", n});
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(count_of(run.output, "{\"type\":\"fix\""), std::stoi(n)) << run.output;
            // The closing comma ends the number, so a summary of 10 fixes cannot pass for 1.
            EXPECT_EQ(count_of(run.output, std::string("\"fixes\":") + n + ","), 1) << run.output;
        }
    }
    struct Bad {
        std::vector<std::string> args;
    };
    // Usage errors, each expected to exit with 2: a zero count, a non-number, a missing count, no
    // log, and a host containing a space.
    const Bad bad[] = {{{"parse", log, "--fixes", "0"}},
                       {{"parse", log, "--fixes", "x"}},
                       {{"parse", log, "--fixes"}},
                       {{"parse", "--fixes", "2"}},
                       {{"parse", "gpsd://no host"}}};
    for (const Bad& b : bad) {
        EXPECT_EQ(run_tool(b.args).status, 2) << b.args.back();
    }
}

}  // namespace
}  // namespace tarvo::gps
