// Which language files the language list offers.

#include "app/options/language_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/temp_folder.h"

namespace tarvo::options {
namespace {

// Checks how a language id is read from a file name and which ids a folder yields for the language
// list. The folder tests create small files in a temporary folder; their content is a mere "x", so
// the names alone decide.
TEST(LanguageFiles, TheIdIsTheHexadecimalNumberTheNameBeginsWith) {
    struct Case {
        std::u16string_view name;
        std::optional<std::uint16_t> id;
    };
    // Leading blanks are skipped and reading stops at the first character that is no hexadecimal
    // digit. "abc" gives 10 * 256 + 11 * 16 + 12 = 2748.
    const Case cases[] = {
        {u"0409.rll", 0x0409},
        {u"0407.rll", 0x0407},
        {u"abc.rll", 2748},
        {u"ABC.rll", 2748},
        {u"  419x.rll", 0x419},
        {u"g409.rll", std::nullopt},
        {u".rll", std::nullopt},
        {u"   .rll", std::nullopt},
        // Beyond 16 bits no language has an id; it must not wrap into one.
        {u"10409.rll", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(language_id_of_file_name(c.name), c.id)
            << std::string(c.name.begin(), c.name.end());
    }
}

TEST(LanguageFiles, FilesOfTheFolderThenTheProgramsOwnLanguage) {
    test::TempFolder folder;
    for (const char* name : {"0409.rll", "0407.RLL", "abc.rll", "xyz.rll", "0419.txt"}) {
        std::ofstream(folder.file(name)) << "x";
    }
    std::vector<std::uint16_t> ids = language_choices(folder.file16(""));
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.back(), 1049) << "the built-in language comes last";
    // The order of files in a folder is not fixed, so all but the last id are sorted before
    // comparing.
    std::sort(ids.begin(), ids.end() - 1);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x0407, 0x0409, 0x0abc, 1049}));
}

TEST(LanguageFiles, ARussianFileIsNotListedTwice) {
    test::TempFolder folder;
    // 0x0419 is 1049, the built-in language itself.
    std::ofstream(folder.file("0419.rll")) << "x";
    EXPECT_EQ(language_choices(folder.file16("")), std::vector<std::uint16_t>{1049});
    EXPECT_EQ(language_choices(folder.file16("missing")), std::vector<std::uint16_t>{1049});
}

}  // namespace
}  // namespace tarvo::options
