/*
 * Compiles resource scripts held in strings and compares the resulting ResourceSet, or the first
 * error, with what the script should give. The tests go through texts, menus, dialogs, menu bars
 * and image files, then through scripts that must be refused. A result carries its resources as an
 * optional beside a list of errors, and a refused script has no resources at all. File names in a
 * script are looked up in the folder passed to compile_script.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "rc/script_parser.h"
#include "support/temp_folder.h"

namespace tarvo::rc {
namespace {

using platform::resources::ResourceSet;

// For scripts expected to compile. An error is recorded as a test failure with its first message,
// and an empty set is returned so that the caller still gets an object; its at() calls then throw
// for the entries that are missing.
ResourceSet compile(std::string_view text, const std::filesystem::path& folder = {}) {
    ScriptResult result = compile_script(text, "test.rc", folder);
    EXPECT_TRUE(result.errors.empty()) << (result.errors.empty() ? "" : result.errors.front());
    return result.resources.value_or(ResourceSet{});
}

TEST(ResourceScript, TextsKeepTheirEscapesAndUnicode) {
    // The raw literal passes backslashes on untouched, so the script parser and not C++ handles
    // the escapes. A quote inside a text may be written \" or doubled, the comma after a number is
    // optional, and numbers may be hexadecimal.
    const ResourceSet set = compile(R"(
        LANGUAGE 1049
        // A comment, and /* another */ one.
        STRINGTABLE
        BEGIN
            2000 "Не удается создать файл\n %s.\n(Ошибка %d)."
            2332, "Широта/долгота ггг°мм'сс.с"""
            2137 "<a href=\"cmd:2\">закрыть</a>"
            1008 "в \\gps_log.txt"
            0x9000 "tab\there"
        END)");
    EXPECT_EQ(set.language, 1049);
    EXPECT_EQ(set.strings.at(2000), u"Не удается создать файл\n %s.\n(Ошибка %d).");
    EXPECT_EQ(set.strings.at(2332), u"Широта/долгота ггг°мм'сс.с\"");
    EXPECT_EQ(set.strings.at(2137), u"<a href=\"cmd:2\">закрыть</a>");
    EXPECT_EQ(set.strings.at(1008), u"в \\gps_log.txt");
    EXPECT_EQ(set.strings.at(0x9000), u"tab\there");
}

TEST(ResourceScript, MenusKeepOrderSeparatorsAndNesting) {
    const ResourceSet set = compile(R"(
        101 MENU
        {
            POPUP ""
            {
                MENUITEM "Сохранить точку...", 40019
                MENUITEM SEPARATOR
                POPUP "Маршрут"
                BEGIN
                    MENUITEM "Добавить точку", 40039, GRAYED
                END
                MENUITEM "Показывать датчики", 40023, CHECKED
            }
        })");
    const auto& top = set.menus.at(101).items;
    ASSERT_EQ(top.size(), 1u);
    ASSERT_TRUE(top[0].is_popup);
    const auto& items = top[0].popup;
    // The separator takes a place of its own in the list, so the four items are a command, the
    // separator, the nested popup and the checked command. Braces and BEGIN/END mean the same and
    // may be mixed.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].command, 40019);
    EXPECT_TRUE(items[1].separator);
    ASSERT_TRUE(items[2].is_popup);
    EXPECT_EQ(items[2].text, u"Маршрут");
    EXPECT_TRUE(items[2].popup.at(0).grayed);
    EXPECT_TRUE(items[3].checked);
}

TEST(ResourceScript, ControlsGetClassesAndDefaultStyles) {
    // LTEXT, PUSHBUTTON and EDITTEXT imply a window class and default style bits, while CONTROL
    // names its class itself. NOT takes a bit away from the defaults.
    const ResourceSet set = compile(R"(
        110 DIALOG 0, 40, 137, 62
        STYLE WS_POPUP | WS_CAPTION
        CAPTION "Прогресс"
        FONT 8, "Tahoma"
        BEGIN
            LTEXT "", 1198, 4, 4, 129, 18
            CONTROL "", 1197, "msctls_progress32", WS_BORDER, 4, 26, 129, 10
            PUSHBUTTON "Отменить", IDCANCEL, 44, 42, 49, 14, WS_DISABLED
            CONTROL "", -1, "STATIC", SS_ICON | NOT WS_VISIBLE, 58, 6, 21, 20
            EDITTEXT 1005, 4, 14, 129, 12, ES_READONLY | NOT WS_BORDER
        END)");
    const auto& dialog = set.dialogs.at(110);
    EXPECT_EQ(dialog.caption, u"Прогресс");
    // WS_POPUP 0x80000000, WS_CAPTION 0x00C00000 and DS_SETFONT 0x40 add up to this value.
    EXPECT_EQ(dialog.style, 0x80C00040u);  // the font adds DS_SETFONT
    EXPECT_EQ(dialog.rect, (platform::resources::DialogRect{0, 40, 137, 62}));
    EXPECT_EQ(dialog.font_face, u"Tahoma");
    ASSERT_EQ(dialog.items.size(), 5u);
    struct Expected {
        const char16_t* window_class;
        std::uint16_t id;
        std::uint32_t style;
    };
    // Child and visible together make 0x50000000, which each control starts from. The button adds
    // 0x08000000 for disabled and 0x00010000 for the tab stop, giving 0x58010000. IDCANCEL is 2,
    // and an id of -1 becomes 0xFFFF in 16 bits.
    const Expected expected[] = {
        {u"STATIC", 1198, 0x50020000},             // child, visible, group, left text
        {u"msctls_progress32", 1197, 0x50800000},  // child, visible, border
        {u"BUTTON", 2, 0x58010000},                // child, visible, disabled, tab stop
        {u"STATIC", 0xFFFF, 0x40000003},           // an icon, not visible
        {u"EDIT", 1005, 0x50010800},               // tab stop and read-only, no border
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(dialog.items[i].window_class, expected[i].window_class) << i;
        EXPECT_EQ(dialog.items[i].id, expected[i].id) << i;
        EXPECT_EQ(dialog.items[i].style, expected[i].style) << i;
    }
    EXPECT_EQ(dialog.items[2].text, u"Отменить");
}

TEST(ResourceScript, MenuBarsAndImagesAreRead) {
    test::TempFolder folder;
    // These bytes are no real PNG image. The compiler stores a file's contents unchanged and does
    // not decode them, so any bytes serve.
    std::ofstream(folder.file("image.png"), std::ios::binary) << "PNGDATA";
    // The bar needs menu 150 and text 40030 to exist in the same script; a bar that names a
    // missing one is an error.
    const ResourceSet set = compile(R"(
        STRINGTABLE BEGIN 40030 "Файл" END
        150 MENU BEGIN POPUP "Файл" BEGIN MENUITEM "Импорт...", 40049 END END
        150 MENUBAR 150
        BEGIN
            BUTTON 40030, I_IMAGENONE, TBSTATE_ENABLED, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, 40030, 0
        END
        100 BITMAP "image.png"
        1400 ICON "image.png"
    )",
                                    folder.path());
    const auto& bar = set.menu_bars.at(150);
    EXPECT_EQ(bar.menu_id, 150);
    ASSERT_EQ(bar.buttons.size(), 1u);
    // I_IMAGENONE is -2, so the image index has to keep its sign.
    EXPECT_EQ(bar.buttons[0].image, -2);
    // TBSTYLE_DROPDOWN 0x08 and TBSTYLE_AUTOSIZE 0x10 combined.
    EXPECT_EQ(bar.buttons[0].style, 0x18);
    EXPECT_EQ(bar.buttons[0].caption_id, 40030);
    const std::vector<std::uint8_t> bytes{'P', 'N', 'G', 'D', 'A', 'T', 'A'};
    EXPECT_EQ(set.bitmaps.at(100), bytes);
    EXPECT_EQ(set.icons.at(1400), bytes);
}

TEST(ResourceScript, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND", "test.rc:3: duplicate text 1"},
        {"STRINGTABLE BEGIN\n1 \"open", "test.rc:2: unterminated text"},
        {"STRINGTABLE BEGIN\n1 \"a\"\n", "test.rc:3: missing END"},
        {"\n\n7 WINDOW", "test.rc:3: unknown resource kind WINDOW"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_BOGUS\nBEGIN END", "test.rc:2: unknown name WS_BOGUS"},
        {"1 DIALOG 0, 0, 40000, 10 BEGIN END", "test.rc:1: width out of range: 40000"},
        {"1 MENU BEGIN\nMENUITEM \"x\", 70000\nEND", "test.rc:2: command id out of range: 70000"},
        {"/* never closed", "test.rc:1: unterminated comment"},
        {"STRINGTABLE BEGIN 1 \"\\q\" END", "test.rc:1: unknown escape \\q"},
        {"1 DIALOG 0, 0, 9, 9 BEGIN\nSLIDER 1, 2, 3, 4, 5\nEND",
         "test.rc:2: unknown control SLIDER"},
        {"1 MENUBAR 5 BEGIN END", "test.rc: menu bar 1: no menu 5"},
        {"1 MENU BEGIN POPUP \"a\" BEGIN END END\n"
         "1 MENUBAR 1 BEGIN BUTTON 1, -2, 4, 0x18, 77, 3 END",
         "test.rc: menu bar 1: no text 77"},
        {"1 BITMAP \"missing.png\"", "test.rc:1: cannot read "},
    };
    for (const Case& c : cases) {
        const ScriptResult result = compile_script(c.script, "test.rc", "/nonexistent");
        EXPECT_FALSE(result.resources.has_value()) << c.script;
        ASSERT_FALSE(result.errors.empty()) << c.script;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The unreadable file needs that, since its message goes on after the expected
        // part.
        EXPECT_EQ(result.errors.front().rfind(c.error, 0), 0u)
            << c.script << "\n  got: " << result.errors.front();
    }
}

TEST(ResourceScript, InvalidUtf8IsRefused) {
    // 0xC3 opens a two-byte sequence, but 0x28 is a plain "(" and cannot continue it. The whole
    // script is refused instead of the bad byte being replaced.
    const ScriptResult result = compile_script("STRINGTABLE BEGIN 1 \"\xC3\x28\" END", "t.rc", {});
    EXPECT_FALSE(result.resources.has_value());
}

}  // namespace
}  // namespace tarvo::rc
