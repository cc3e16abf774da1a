// tarvo-wpt: the store as JSON lines, as scripts read it, and MapSource
// files imported into it and exported from it.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store_test_support.h"
#include "waypoint_fixtures.h"

namespace tarvo::nav {
namespace {

// exit_code stays -1 if popen fails or the shell does not end by exiting, so it cannot be mistaken
// for a status the tool returned.
struct ToolRun {
    int exit_code = -1;
    std::vector<std::string> lines;
};

// Runs the tool through the shell and waits for it to end. The arguments are pasted in unquoted,
// so spaces separate them and a path must hold no characters special to the shell.
ToolRun run_tool(const std::string& arguments, const std::string& command_name = "list") {
    ToolRun run;
    const std::string command =
        std::string(TARVO_WPT) + " " + command_name + " " + arguments + " 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) {
        return run;
    }
    char buffer[4096];
    std::string line;
    // fgets returns at most 4095 characters a time, so a longer line arrives in pieces, gathered
    // here until its newline. Text after the last newline is not recorded.
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    // pclose waits for the command and gives a wait status, from which the exit code has to be
    // unpacked.
    const int status = ::pclose(out);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class WptListTest : public test::StoreTest {};

TEST_F(WptListTest, EveryWaypointAsOneLineInListOrder) {
    Waypoint first = test::sample_waypoint(u"001");
    first.description = u"Дом \"у реки\"\n";
    Waypoint second = test::sample_waypoint(u"002");
    // A creation value of 0 means no date, so created_utc must be null and not a day in 1899.
    second.created = 0;
    second.temperature = 21.5f;
    // Replaces the sample's depth flag, so this record has a temperature and no depth.
    second.flags = Waypoint::k_has_temperature;
    write_bytes(home.file("Waypoints.bin"), test::store_bytes({first, second}));

    const ToolRun run = run_tool(home.file("Waypoints.bin"));
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    // The file holds 001 and then 002, and loading reverses that, so 002 is listed first.
    const std::string& newest = run.lines[0];
    EXPECT_EQ(newest.rfind("{\"name\":\"002\",", 0), 0u) << newest;
    EXPECT_NE(newest.find("\"created\":0,\"created_utc\":null"), std::string::npos) << newest;
    EXPECT_NE(newest.find("\"temperature\":21.5,\"has_temperature\":true"), std::string::npos);
    const std::string& oldest = run.lines[1];
    // Each string is searched for on its own, so the order of fields is free except within a pair.
    // 45366.5 is 45366 days after 1899-12-30 plus half a day, noon on 15 March 2024. The reserved
    // list joins the three bytes of reserved1 and the one of reserved2.
    for (const char* field : {
             "\"name\":\"001\"",
             "\"description\":\"Дом \\\"у реки\\\"\\u000a\"",
             "\"text3\":\"t3\"",
             "\"text4\":\"\"",
             "\"latitude_deg\":55.755",
             "\"created\":45366.5,\"created_utc\":\"2024-03-15T12:00:00.000Z\"",
             "\"altitude\":156.5",
             "\"proximity\":25",
             "\"symbol\":18",
             "\"displayMode\":1",
             "\"colour\":4",
             "\"depth\":3.5,\"has_depth\":true",
             "\"flags\":8",
             "\"deleted\":false",
             "\"reserved\":[1,2,3,9]",
         }) {
        EXPECT_NE(oldest.find(field), std::string::npos) << field << " in " << oldest;
    }
}

TEST_F(WptListTest, FailuresEndWithAnErrorCode) {
    EXPECT_EQ(run_tool(home.file("missing.bin")).exit_code, 1);
    // The first two bytes are not the store's "WR", so the file is refused before any record is
    // read.
    write_bytes(home.file("bad.bin"), {'X', 'Y', 2, 40, 4});
    const ToolRun bad = run_tool(home.file("bad.bin"));
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_TRUE(bad.lines.empty());
    EXPECT_EQ(run_tool("").exit_code, 0);  // no store saved yet: nothing to list
}

TEST_F(WptListTest, ExportedFilesImportIntoAnotherStore) {
    write_bytes(home.file("Waypoints.bin"),
                test::store_bytes({test::sample_waypoint(u"001"), test::sample_waypoint(u"002")}));
    // The capitals in MPS check that the case of an extension does not matter.
    for (const std::string extension : {"gdb", "MPS", "gpx"}) {
        const std::string file = home.file("out." + extension);
        ASSERT_EQ(run_tool(file + " " + home.file("Waypoints.bin"), "export").exit_code, 0);
        EXPECT_FALSE(std::filesystem::exists(file + ".part")) << "renamed once complete";
        // Each format gets a store of its own, so the counts below start from nothing.
        const std::string other = home.file("other-" + extension + ".bin");
        ASSERT_EQ(run_tool(file + " " + other, "import").exit_code, 0) << extension;
        const ToolRun listed = run_tool(other);
        ASSERT_EQ(listed.lines.size(), 2u) << extension;
        // Listed as the exported store was: the export writes from the head.
        EXPECT_EQ(listed.lines[0].rfind("{\"name\":\"002\",", 0), 0u) << listed.lines[0];
        // Import appends to what the store holds and does not match names: two waypoints become
        // four.
        ASSERT_EQ(run_tool(file + " " + other, "import").exit_code, 0);
        EXPECT_EQ(run_tool(other).lines.size(), 4u) << "a second import adds copies";
    }
    EXPECT_EQ(run_tool(home.file("x.gdb") + " " + home.file("none.bin"), "export").exit_code, 1)
        << "a named store must exist to be exported";
    // An unknown extension gives 2, apart from the 1 of a file that is missing or unreadable.
    EXPECT_EQ(run_tool(home.file("out.txt") + " " + home.file("Waypoints.bin"), "export").exit_code,
              2)
        << "the extension names the format";
    EXPECT_EQ(
        run_tool(home.file("Waypoints.bin") + " " + home.file("Waypoints.bin"), "import").exit_code,
        1)
        << "a store is no MapSource file";
}

}  // namespace
}  // namespace tarvo::nav
