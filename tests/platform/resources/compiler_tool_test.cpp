// The build runs tarvo-rc on every script; a broken script must stop the
// build with a message and leave no output behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/resources/container_reader.h"
#include "support/temp_folder.h"

namespace {

// Runs tarvo-rc through the shell and returns its exit code, or -1 if it did not exit normally.
// The arguments go in as they are, so callers quote paths themselves and can add a redirection.
// Each run overwrites errors.txt.
int run(const std::string& arguments, const tarvo::test::TempFolder& folder) {
    const std::string command =
        std::string("'") + TARVO_RC + "' " + arguments + " 2>'" + folder.file("errors.txt") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CompilerTool, WritesAContainerTheReaderAccepts) {
    tarvo::test::TempFolder folder;
    // The temporary stream is closed at the end of this statement, so the script is fully on disk
    // before the tool reads it.
    std::ofstream(folder.file("good.rc")) << "LANGUAGE 0x0407\nSTRINGTABLE BEGIN 1 \"Eins\" END\n";
    ASSERT_EQ(run("'" + folder.file("good.rc") + "' -o '" + folder.file("0407.rll") + "'", folder),
              0)
        << read_text(folder.file("errors.txt"));
    const std::string bytes = read_text(folder.file("0407.rll"));
    const auto set = tarvo::platform::resources::read_container(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->language, 0x0407);
    EXPECT_EQ(set->strings.at(1), u"Eins");

    EXPECT_EQ(
        run("--dump '" + folder.file("0407.rll") + "' > '" + folder.file("dump.txt") + "'", folder),
        0);
    // The dump goes to standard output, which the command above sends to dump.txt.
    EXPECT_NE(read_text(folder.file("dump.txt")).find("string 1 \"Eins\""), std::string::npos);
}

TEST(CompilerTool, BrokenScriptFailsAndWritesNothing) {
    tarvo::test::TempFolder folder;
    std::ofstream(folder.file("bad.rc")) << "STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND\n";
    EXPECT_EQ(run("'" + folder.file("bad.rc") + "' -o '" + folder.file("out.rll") + "'", folder),
              1);
    // The repeated id stands on the third line of the script, and the message must point there.
    EXPECT_NE(read_text(folder.file("errors.txt")).find("bad.rc:3: duplicate text 1"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.rll")));
}

TEST(CompilerTool, DumpRejectsADamagedFile) {
    tarvo::test::TempFolder folder;
    // Writing a C string stops at its first zero, so the file holds five bytes: the four letters
    // and a 1.
    std::ofstream(folder.file("damaged.rll")) << "TRES\1\0";
    EXPECT_EQ(run("--dump '" + folder.file("damaged.rll") + "'", folder), 1);
    EXPECT_NE(read_text(folder.file("errors.txt")).find("not a valid resource container"),
              std::string::npos);
    // An unknown option gives 2, which sets a wrong command line apart from bad input, which gives
    // 1.
    EXPECT_EQ(run("--frobnicate", folder), 2);
}

}  // namespace
