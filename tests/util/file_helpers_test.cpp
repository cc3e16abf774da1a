/*
 * Checks the file lookups against real temporary folders, and the wildcard matching they depend on
 * against a table of names. Matching ignores case, for Cyrillic letters as well as Latin ones.
 */
#include "util/file_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace tarvo::util {
namespace {

TEST(FileHelpers, ExistsForFilesAndFolders) {
    test::TempFolder dir;
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is looked up.
    std::ofstream(dir.file("a.trv")) << "x";
    EXPECT_TRUE(file_exists(dir.file16("a.trv")));
    EXPECT_TRUE(file_exists(platform::from_utf8(dir.path().string())));
    EXPECT_FALSE(file_exists(dir.file16("b.trv")));
    EXPECT_FALSE(file_exists(u""));
}

TEST(FileHelpers, CountEntriesMatchesWithoutRegardToCase) {
    test::TempFolder dir;
    for (const char* name : {"Moscow.trv", "PITER.TRV", "notes.txt", "Index.tidx", "Карта.Trv"}) {
        std::ofstream(dir.file(name)) << "x";
    }
    std::filesystem::create_directory(dir.path() / "sub.trv");
    EXPECT_EQ(count_entries(dir.file16("*.trv")), 4u);  // a folder counts too
    EXPECT_EQ(count_entries(dir.file16("*")), 6u);      // never "." and ".."
    EXPECT_EQ(count_entries(dir.file16("index.tidx")), 1u);
    // Each question mark takes one character, and "notes" has five.
    EXPECT_EQ(count_entries(dir.file16("?????.txt")), 1u);
    EXPECT_EQ(count_entries(dir.file16("*.gdb")), 0u);
    // A folder that does not exist counts as no entries.
    EXPECT_EQ(count_entries(dir.file16("missing/*.trv")), 0u);
}

TEST(FileHelpers, PatternRules) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool match;
    };
    // The pattern must cover the whole name, so "a.trv.bak" fails "*.trv". In "abcbc" the star has
    // to reach past the first "bc" to match at the end. A star may stand for nothing, a question
    // mark may not.
    const Case cases[] = {
        {u"a.trv", u"*.trv", true}, {u"a.trv.bak", u"*.trv", false},    {u"abc", u"a*c", true},
        {u"ac", u"a*c", true},      {u"abcbc", u"a*bc", true},          {u"ab", u"a?", true},
        {u"a", u"a?", false},       {u"КАРТА.TRV", u"карта.trv", true}, {u"", u"*", true},
        {u"x", u"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches_pattern(c.name, c.pattern), c.match)
            << platform::to_utf8(c.name) << " ~ " << platform::to_utf8(c.pattern);
    }
}

}  // namespace
}  // namespace tarvo::util
