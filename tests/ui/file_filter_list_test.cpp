/*
 * Checks how a table of formats becomes a filter list and how a remembered index picks an entry
 * from it, without opening a dialog. The list drops the rows it cannot offer, may put an entry for
 * all formats in front, and packs everything into one zero-separated buffer. Stored indexes and
 * default_extension count from 0, while filter indexes count from 1, so the two differ by one
 * throughout.
 */
#include "ui/file_filter_list.h"

#include <gtest/gtest.h>

#include "platform/resources/language.h"
#include "platform/resources/strings.h"

namespace tarvo::ui {
namespace {

using namespace std::string_literals;

// Text ids of the program's own format names, whatever they say.
constexpr std::uint32_t k_name_a = 2273;
// Four of the five rows below share this name, so the tests tell them apart by pattern.
constexpr std::uint32_t k_name_b = 2144;

// Of these rows only trv and gdb get an entry of their own. The tidx row has none even in the open
// list, but its pattern still counts in the entry for all formats.
std::vector<FileFormatInfo> formats() {
    return {
        {k_name_a, u"*.trv", u"trv", false},
        {k_name_b, u"*.tidx", std::nullopt, false},  // opens, never the default for saving
        {k_name_b, u"*.hid", u"hid", true},          // hidden: in no list
        {k_name_b, u"", u"x", false},                // no pattern: in no list
        {k_name_b, u"*.gdb", u"gdb", false},
    };
}

// The expected names are loaded at run time, so the checks hold whatever the texts say.
std::u16string name(std::uint32_t id) {
    return platform::load_string(id);
}

TEST(FileFilterList, OpenListStartsWithAllFormats) {
    platform::use_language_modules(platform::LanguageModules::builtin());
    const FileFilterList list(formats(), AllFormatsEntry::yes);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.entries()[0].text, name(k_text_all_formats) + u" (*.trv;*.tidx;*.gdb)");
    EXPECT_EQ(list.entries()[0].pattern, u"*.trv;*.tidx;*.gdb");
    EXPECT_EQ(list.entries()[1].text, name(k_name_a) + u" (*.trv)");
    EXPECT_EQ(list.entries()[2].pattern, u"*.gdb");
    EXPECT_EQ(list.default_extension(0), std::nullopt);
    EXPECT_EQ(list.default_extension(1), u"trv");
    EXPECT_EQ(list.default_extension(2), u"gdb");
    // Index 3 is one past the last entry and gives no extension rather than an error.
    EXPECT_EQ(list.default_extension(3), std::nullopt);

    // Each entry is its text, a zero, its pattern and a zero; one more zero ends the list. The s
    // suffix keeps the embedded zeros, which would otherwise cut the literals short.
    const std::u16string expected = name(k_text_all_formats) + u" (*.trv;*.tidx;*.gdb)\0"s +
                                    u"*.trv;*.tidx;*.gdb\0"s + name(k_name_a) + u" (*.trv)\0"s +
                                    u"*.trv\0"s + name(k_name_b) + u" (*.gdb)\0*.gdb\0\0"s;
    EXPECT_EQ(list.buffer(), expected);
}

TEST(FileFilterList, SaveListHasOnlyFormatsWithAnExtension) {
    const FileFilterList list(formats(), AllFormatsEntry::no);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.entries()[0].pattern, u"*.trv");
    EXPECT_EQ(list.entries()[1].pattern, u"*.gdb");
}

TEST(FileFilterList, LongListsAreNeverCut) {
    std::vector<FileFormatInfo> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back({k_name_a, u"*.e" + std::u16string(1, u'a' + i % 26), u"e", false});
    }
    // Suffix letters repeat after 26 formats and equal patterns are not merged, so 40 formats and
    // the entry for all make 41. Even without the names, 40 entries of 13 characters take 520. The
    // last one has i = 39, and 39 % 26 = 13 gives the letter n.
    const FileFilterList list(many, AllFormatsEntry::yes);
    EXPECT_EQ(list.size(), 41u);
    EXPECT_GT(list.buffer().size(), 256u);
    EXPECT_TRUE(list.buffer().ends_with(std::u16string_view(u"(*.en)\0*.en\0\0"s)));
}

TEST(FileDialogStart, RememberedFilterAndItsExtension) {
    const FileFilterList list(formats(), AllFormatsEntry::yes);
    struct Case {
        std::uint32_t stored;
        std::uint32_t filter_index;
        std::optional<std::u16string> extension;
    };
    const Case cases[] = {
        {0, 1, std::nullopt},  // all formats
        {1, 2, u"trv"},         {2, 3, u"gdb"},
        {3, 4, std::nullopt},  // beyond the list: passed on, no extension
        {77, 78, std::nullopt},
    };
    for (const Case& c : cases) {
        // The filter index is the stored value plus one and is not clamped: 77 becomes 78, though
        // the list has three entries.
        const FileDialogStart start = file_dialog_start(list, c.stored);
        EXPECT_EQ(start.filter_index, c.filter_index) << c.stored;
        EXPECT_EQ(start.default_extension, c.extension) << c.stored;
    }
}

TEST(FileDialogStart, ChosenFilterSetsOrClearsTheExtension) {
    const FileFilterList list(formats(), AllFormatsEntry::yes);
    // The outer optional says whether to change the extension at all, the inner one what to set;
    // an empty inner value clears it. Filter 2 is entry 1, hence trv.
    EXPECT_EQ(extension_for_filter(list, 2), std::optional<std::optional<std::u16string>>(u"trv"));
    // The entry for all formats clears it.
    const auto all = extension_for_filter(list, 1);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(*all, std::nullopt);
    // Outside 1 … size nothing changes.
    EXPECT_FALSE(extension_for_filter(list, 0).has_value());
    EXPECT_FALSE(extension_for_filter(list, 4).has_value());
}

}  // namespace
}  // namespace tarvo::ui
