#include "app/shell_services.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/text.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::app {
namespace {

std::string read_file(const std::u16string& path) {
    std::ifstream in(platform::to_utf8(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    ASSERT_GT(self.size(), 2u);
    EXPECT_EQ(self.front(), u'"');
    EXPECT_EQ(self.back(), u'"');

    install_launcher(u"\"/opt/old/tarvo\"");
    EXPECT_NE(read_file(launcher_path()).find("Exec=\"/opt/old/tarvo\"\n"), std::string::npos);
    install_launcher(self);  // another copy's launcher is replaced
    const std::string text = read_file(launcher_path());
    EXPECT_NE(text.find("Exec=" + platform::to_utf8(self) + "\n"), std::string::npos);
    EXPECT_EQ(text.find("/opt/old"), std::string::npos);
    EXPECT_NE(text.find("Name=Tarvo Vaza"), std::string::npos);
}

TEST_F(ShellServices, FontFileIsNeverOverwritten) {
    install_font_file();
    const std::string first = read_file(font_file_path());
    EXPECT_GT(first.size(), 1000u) << "the bold gothic face is installed with the program";
    { std::ofstream(platform::to_utf8(font_file_path()), std::ios::binary) << "user's own"; }
    install_font_file();
    EXPECT_EQ(read_file(font_file_path()), "user's own");
}

TEST_F(ShellServices, HelpPageFollowsTheLanguageSetting) {
    settings::set_dword(u"Language", 0x10409);  // only the low 16 bits count
    const std::u16string page = help_page_path();
    EXPECT_EQ(page.substr(page.size() - 14), u"tarvo_0409.htm");
}

}  // namespace
}  // namespace tarvo::app
