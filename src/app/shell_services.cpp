#include "app/shell_services.h"

#include <unistd.h>

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/device_folders.h"
#include "platform/file.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "platform/resources/strings.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "settings/language_setting.h"
#include "util/file_helpers.h"

namespace tarvo::app {

namespace {

using platform::from_utf8;
using platform::native_path;
using platform::path_join;
using platform::to_utf8;

constexpr std::uint32_t k_text_no_help_viewer = 2278;

std::u16string xdg_data_home() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data != 0) {
        return from_utf8(data);
    }
    const char* home = std::getenv("HOME");
    return from_utf8(std::string(home ? home : "") + "/.local/share");
}

std::u16string program_file() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? from_utf8(std::string(buf, static_cast<std::size_t>(n))) : std::u16string();
}

// The target a launcher file points at: the value of its Exec line.
std::u16string launcher_target(const std::u16string& path) {
    std::ifstream in(native_path(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Exec=", 0) == 0) {
            return from_utf8(line.substr(5));
        }
    }
    return {};
}

// The folders the desktop reads menu entries from: the user's own and
// the system's.
std::vector<std::filesystem::path> xdg_data_dirs() {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs != nullptr && *dirs != 0 ? dirs : "/usr/local/share:/usr/share";
    std::vector<std::filesystem::path> folders = {native_path(xdg_data_home())};
    std::istringstream in(list);
    for (std::string folder; std::getline(in, folder, ':');) {
        if (!folder.empty()) {
            folders.emplace_back(folder);
        }
    }
    return folders;
}

// Whether the program in double quotes is an installed copy: one in a "bin"
// folder whose prefix's "share" is a folder the desktop reads entries from
// (an installation under ~/.local too) and holds the entry installed with it
// ("applications/tarvo.desktop"). That entry already is its launcher.
bool has_installed_entry(const std::u16string& quoted_program) {
    if (quoted_program.size() < 2) {
        return false;
    }
    const std::filesystem::path program =
        native_path(quoted_program.substr(1, quoted_program.size() - 2));
    const std::filesystem::path bin = program.parent_path();
    if (bin.filename() != "bin") {
        return false;
    }
    std::error_code error;
    const std::filesystem::path share =
        std::filesystem::weakly_canonical(bin.parent_path() / "share", error);
    if (error ||
        !std::filesystem::is_regular_file(share / "applications" / "tarvo.desktop", error)) {
        return false;
    }
    for (const std::filesystem::path& folder : xdg_data_dirs()) {
        std::error_code ignored;
        if (std::filesystem::weakly_canonical(folder, ignored) == share) {
            return true;
        }
    }
    return false;
}

bool write_whole_file(const std::u16string& path, const std::string& bytes) {
    platform::File file = platform::File::open(path, platform::File::Mode::create_always);
    return file.is_open() && file.write(bytes.data(), bytes.size()) == bytes.size();
}

// The bold gothic face shipped with the system's URW base fonts.
constexpr const char* k_font_sources[] = {
    "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf",
    "/usr/share/fonts/type1/urw-base35/URWGothic-Demi.t1",
};

}  // namespace

std::u16string quoted_program_path() {
    return u"\"" + program_file() + u"\"";
}

std::u16string launcher_path() {
    return path_join(path_join(xdg_data_home(), u"applications"), u"Tarvo Vaza.desktop");
}

void install_launcher(const std::u16string& quoted_program) {
    const std::u16string path = launcher_path();
    // A packaged copy is in the menu through its own entry; a launcher of
    // ours beside it would show the program twice.
    if (has_installed_entry(quoted_program)) {
        if (util::file_exists(path)) {
            platform::remove_file(path);
        }
        return;
    }
    if (util::file_exists(path)) {
        if (launcher_target(path) == quoted_program) {
            return;
        }
        platform::remove_file(path);
    }
    // On a fresh account even "~/.local" may not exist yet; a failure shows
    // when the file is written.
    platform::create_folders(platform::path_folder(path));
    std::ostringstream text;
    text << "[Desktop Entry]\n"
         << "Type=Application\n"
         << "Name=Tarvo Vaza\n"
         << "Name[ru]=" << to_utf8(u"ГИС Тарво (Vaza)") << "\n"
         << "Comment=Map viewer and GPS companion\n"
         << "Comment[ru]=" << to_utf8(u"Карты и GPS") << "\n"
         << "Exec=" << to_utf8(quoted_program) << "\n"
         << "Terminal=false\n"
         << "Categories=Education;Geography;Utility;\n";
    write_whole_file(path, text.str());
}

std::u16string font_file_path() {
    return path_join(path_join(xdg_data_home(), u"fonts"), u"GOTHICB.TTF");
}

void install_font_file() {
    const std::u16string path = font_file_path();
    if (util::file_exists(path)) {
        return;
    }
    for (const char* source : k_font_sources) {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            continue;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        platform::create_folders(platform::path_folder(path));
        write_whole_file(path, bytes.str());
        return;
    }
}

std::u16string help_page_path() {
    return path_join(path_join(platform::resource_folder(), u"help"),
                     platform::format(u"tarvo_%04x.htm", settings::language_setting()));
}

bool help_available() {
    return util::file_exists(help_page_path());
}

void show_help() {
    const std::u16string page = help_page_path();
    QUrl url = QUrl::fromLocalFile(QString::fromStdU16String(page));
    url.setFragment(QStringLiteral("Main_Contents"));
    // The desktop opens pages through xdg-open; without it (a bare system)
    // nothing would happen at all, so the user learns where the page is.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty() ||
        !QDesktopServices::openUrl(url)) {
        platform::show_message(platform::MessageKind::information,
                               platform::format(platform::load_string(k_text_no_help_viewer),
                                                std::u16string_view(page)));
    }
}

bool start_new_instance() {
    return QProcess::startDetached(QString::fromStdU16String(program_file()),
                                   {QStringLiteral("/Start")});
}

}  // namespace tarvo::app
