/*
 * Checks the desktop launcher, the font file and the help page against a temporary home instead of
 * the real account. The fixture points XDG_DATA_HOME at that home before each test, so the
 * launcher and font paths resolve inside it, and keeps the settings open until the test ends. The
 * environment belongs to the whole process, so a test that changes PATH or XDG_DATA_DIRS saves the
 * old value first and puts it back afterwards.
 */
#include "app/shell_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/text.h"
#include "platform/user_messages.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::app {
namespace {

// A file that can't be opened reads as an empty string, so a missing launcher fails the text
// checks rather than stopping the test.
std::string read_file(const std::u16string& path) {
    std::ifstream in(platform::to_utf8(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The home member is built before the constructor body and destroyed after the destructor body, so
// the folder exists for as long as the settings are open.
class ShellServices : public ::testing::Test {
  protected:
    ShellServices() {
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        settings::open_settings();
    }
    ~ShellServices() override { settings::close_settings(); }
    test::TempHome home;
};

TEST_F(ShellServices, LauncherPointsAtThisCopy) {
    const std::u16string self = quoted_program_path();
    // More than two characters means there is a path between the quotes; front() and back() also
    // need a non-empty string.
    ASSERT_GT(self.size(), 2u);
    EXPECT_EQ(self.front(), u'"');
    EXPECT_EQ(self.back(), u'"');

    install_launcher(u"\"/opt/old/tarvo\"");
    // The newline in the searched text pins the end of the Exec line, so extra arguments after the
    // path would fail.
    EXPECT_NE(read_file(launcher_path()).find("Exec=\"/opt/old/tarvo\"\n"), std::string::npos);
    install_launcher(self);  // another copy's launcher is replaced
    const std::string text = read_file(launcher_path());
    EXPECT_NE(text.find("Exec=" + platform::to_utf8(self) + "\n"), std::string::npos);
    EXPECT_EQ(text.find("/opt/old"), std::string::npos);
    EXPECT_NE(text.find("Name=Tarvo Vaza"), std::string::npos);
}

// An installed copy is in the menu through the entry installed with it: a
// launcher of its own would show the program twice. Installed means where
// the desktop reads entries ($XDG_DATA_HOME and $XDG_DATA_DIRS).
TEST_F(ShellServices, APackagedCopyLeavesTheMenuToItsInstalledEntry) {
    const char* const dirs = std::getenv("XDG_DATA_DIRS");
    // A copy is kept because a later setenv may invalidate the pointer from getenv. nullopt
    // records that the variable was not set, which differs from set but empty.
    const std::optional<std::string> desktop_dirs =
        dirs ? std::optional<std::string>(dirs) : std::nullopt;
    // This tree mimics an installation prefix: bin holds the program and share/applications beside
    // it holds the menu entry.
    const std::string prefix = home.file("usr");
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::create_directories(prefix + "/share/applications");
    const std::u16string packaged = platform::from_utf8("\"" + prefix + "/bin/tarvo\"");
    install_launcher(packaged);
    EXPECT_NE(read_file(launcher_path()).find("Exec=" + platform::to_utf8(packaged)),
              std::string::npos)
        << "without the installed entry the copy needs its launcher";

    { std::ofstream(prefix + "/share/applications/tarvo.desktop") << "[Desktop Entry]\n"; }
    ::setenv("XDG_DATA_DIRS", "/usr/share", 1);
    // The entry file now exists beside the program, but XDG_DATA_DIRS names only /usr/share, so
    // the launcher has to stay.
    install_launcher(packaged);
    EXPECT_TRUE(std::filesystem::exists(platform::to_utf8(launcher_path())))
        << "an unpacked tree the desktop does not read is in no menu";
    ::setenv("XDG_DATA_DIRS", (prefix + "/share/:/usr/share").c_str(), 1);
    // The list now names the prefix's share folder, with a trailing slash that must not stop it
    // from matching.
    install_launcher(packaged);
    EXPECT_FALSE(std::filesystem::exists(platform::to_utf8(launcher_path())))
        << "the launcher an earlier run wrote is taken back";
    install_launcher(u"\"/opt/old/tarvo\"");  // a copy elsewhere still gets one
    EXPECT_TRUE(std::filesystem::exists(platform::to_utf8(launcher_path())));

    // Installed under ~/.local: its share folder is the user's own.
    ::setenv("XDG_DATA_DIRS", "/usr/share", 1);
    ::setenv("XDG_DATA_HOME", (prefix + "/share").c_str(), 1);
    // Moving XDG_DATA_HOME moves launcher_path() too, so the check below looks in the prefix's own
    // share folder and not at the launcher written a moment ago.
    install_launcher(packaged);
    EXPECT_FALSE(std::filesystem::exists(platform::to_utf8(launcher_path())));
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    if (desktop_dirs) {
        ::setenv("XDG_DATA_DIRS", desktop_dirs->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_DIRS");
    }
}

TEST_F(ShellServices, FontFileIsNeverOverwritten) {
    install_font_file();
    const std::string first = read_file(font_file_path());
    EXPECT_GT(first.size(), 1000u) << "the bold gothic face is installed with the program";
    { std::ofstream(platform::to_utf8(font_file_path()), std::ios::binary) << "user's own"; }
    // The file now holds the user's text, so this second install must notice that it exists and
    // leave every byte alone.
    install_font_file();
    EXPECT_EQ(read_file(font_file_path()), "user's own");
}

// A fresh account has no "~/.local/share" yet, often not even "~/.local".
TEST_F(ShellServices, LauncherAndFontFileCreateTheWholeFolderPath) {
    // The test creates none of these folders itself, so the install calls have to make the missing
    // parents.
    const std::string data = home.file("fresh/.local/share");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    install_launcher(u"\"/opt/tarvo/tarvo\"");
    install_font_file();
    EXPECT_NE(read_file(launcher_path()).find("Exec=\"/opt/tarvo/tarvo\"\n"), std::string::npos);
    EXPECT_GT(read_file(font_file_path()).size(), 1000u);
    EXPECT_EQ(platform::to_utf8(launcher_path()), data + "/applications/Tarvo Vaza.desktop");
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
}

// A bare system has no xdg-open: F1 then tells where the page is instead of
// doing nothing.
TEST_F(ShellServices, HelpWithoutAViewerTellsTheUser) {
    // Copied into a string before PATH changes. The temporary home then serves as the whole search
    // path, so no xdg-open is found.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", home.path().c_str(), 1);
    std::vector<std::u16string> told;
    const auto previous =
        platform::set_message_handler([&](platform::MessageKind kind, std::u16string_view text) {
            EXPECT_EQ(kind, platform::MessageKind::information);
            told.emplace_back(text);
            return true;
        });
    show_help();
    // The handler refers to the local list, so it is removed before the checks, where a failing
    // ASSERT would leave the test early.
    platform::set_message_handler(previous);
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(help_page_path()), std::u16string::npos);
    EXPECT_TRUE(told[0].starts_with(u"Не найдена программа для просмотра справки."));
}

TEST_F(ShellServices, HelpPageFollowsTheLanguageSetting) {
    // 0x10409 & 0xFFFF is 0x0409, which gives the four hex digits in the page name.
    settings::set_dword(u"Language", 0x10409);  // only the low 16 bits count
    const std::u16string page = help_page_path();
    // The expected file name is 14 characters long, hence the offset from the end.
    EXPECT_EQ(page.substr(page.size() - 14), u"tarvo_0409.htm");
}

}  // namespace
}  // namespace tarvo::app
