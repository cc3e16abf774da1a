// Import and export of the waypoint list after their file dialogs: the
// format is found by content, counted and told; failures are told and leave
// the store alone; an export writes the format of the chosen filter.

#include "app/nav/waypoint_exchange_commands.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nav/temp_home.h"
#include "platform/resources/language.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "ui/messages/message_box.h"

namespace tarvo::nav {
namespace {

class WaypointExchangeTest : public ::testing::Test {
  protected:
    WaypointExchangeTest() : store(home.file16("Waypoints.bin")) {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
        previous_ =
            messages::set_message_box_presenter([this](const messages::MessageBoxRequest& request) {
                shown.push_back(platform::to_utf8(request.text));
                return true;
            });
    }
    ~WaypointExchangeTest() override {
        messages::set_message_box_presenter(previous_);
        settings::close_settings();
    }

    std::u16string write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(home.file(name), std::ios::binary) << bytes;
        return home.file16(name);
    }

    std::string read_file(const std::string& name) {
        std::ifstream in(home.file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string names() const {
        std::string out;
        for (const Waypoint& w : store.waypoints()) {
            out += platform::to_utf8(w.name) + " ";
        }
        return out;
    }

    test::TempHome home;
    WaypointStore store;
    std::vector<std::string> shown;

  private:
    messages::MessageBoxPresenter previous_;
};

TEST_F(WaypointExchangeTest, FilterListsOfferMpsGdbThenGpxAndAllFormatsFirstOnImport) {
    const ui::FileFilterList in = import_filters();
    ASSERT_EQ(in.size(), 4u);
    EXPECT_EQ(platform::to_utf8(in.entries()[0].pattern), "*.mps;*.gdb;*.gpx");
    EXPECT_EQ(platform::to_utf8(in.entries()[1].text), "MapSource Document (*.mps)");
    EXPECT_EQ(platform::to_utf8(in.entries()[2].text), "Garmin GPS Database (*.gdb)");
    EXPECT_EQ(platform::to_utf8(in.entries()[3].text), "GPX (*.gpx)");
    EXPECT_FALSE(in.default_extension(0));
    const ui::FileFilterList out = export_filters();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out.default_extension(1), u"gdb");
    EXPECT_EQ(out.default_extension(2), u"gpx");
}

// GPX keeps every character, whatever the code page; a damaged one is the
// import's error, with nothing added.
TEST_F(WaypointExchangeTest, GpxGoesOutAndComesBackWithItsNames) {
    store.createWaypoint(37.6173f, 55.7558f, 0, 156, u"Москва");
    store.createWaypoint(2.35f, 48.86f, 0, 35, u"Élysée");
    export_waypoints_to(nullptr, store, home.file16("points.mps"), 2);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(read_file("points.mps").substr(0, 5), "<?xml");

    WaypointStore fresh(home.file16("other.bin"));
    ASSERT_TRUE(import_waypoints_from(nullptr, fresh, home.file16("points.mps")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Импортировано путевых точек - 2 .");
    std::string read;
    for (const Waypoint& w : fresh.waypoints()) {
        read += platform::to_utf8(w.name) + " ";
    }
    EXPECT_EQ(read, "Москва Élysée ");

    const std::string text = read_file("points.mps");
    EXPECT_FALSE(import_waypoints_from(nullptr, fresh,
                                       write_file("cut.gpx", text.substr(0, text.size() - 9))));
    EXPECT_EQ(shown.back(), "Не поддерживаемый формат файла либо файл поврежден.");
    EXPECT_EQ(std::distance(fresh.waypoints().begin(), fresh.waypoints().end()), 2);
}

TEST_F(WaypointExchangeTest, FailuresAreToldAndTheStoreStaysAsItWas) {
    store.createWaypoint(10, 20, 0, 0, u"001");
    EXPECT_FALSE(import_waypoints_from(nullptr, store, home.file16("missing.gdb")));
    // Too short to be either format, whatever its signature and name.
    EXPECT_FALSE(
        import_waypoints_from(nullptr, store, write_file("short.gdb", std::string("MsRcf\0", 6))));
    EXPECT_FALSE(import_waypoints_from(nullptr, store, write_file("text.mps", "hello")));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].starts_with("Не удается открыть файл")) << shown[0];
    EXPECT_EQ(shown[1], "Не поддерживаемый формат файла либо файл поврежден.");
    EXPECT_EQ(shown[2], shown[1]);
    EXPECT_EQ(names(), "001 ");

    export_waypoints_to(nullptr, store, home.file16("no/such/folder/out.gdb"), 1);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[3].starts_with("Не удается записать данные в файл")) << shown[3];
}

// The format follows the chosen filter, not the name; the import finds it by
// content, whatever the name says, and counts what it read.
TEST_F(WaypointExchangeTest, ExportFollowsTheFilterAndImportTheContent) {
    store.createWaypoint(13.4f, 52.5f, 0, 34, u"Berlin");
    store.createWaypoint(2.35f, 48.86f, 0, 35, u"Paris");
    export_waypoints_to(nullptr, store, home.file16("really-gdb.mps"), 1);
    export_waypoints_to(nullptr, store, home.file16("really-mps.gdb"), 0);
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(read_file("really-gdb.mps").substr(0, 6), std::string("MsRcf\0", 6));
    EXPECT_EQ(read_file("really-mps.gdb").substr(0, 6), std::string("MsRcd\0", 6));

    WaypointStore fresh(home.file16("other.bin"));
    ASSERT_TRUE(import_waypoints_from(nullptr, fresh, home.file16("really-gdb.mps")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Импортировано путевых точек - 2 .");
    std::string read;
    for (const Waypoint& w : fresh.waypoints()) {
        read += platform::to_utf8(w.name) + " ";
    }
    // Written from the head (Paris first), each read one put at the head.
    EXPECT_EQ(read, "Berlin Paris ");
    ASSERT_TRUE(import_waypoints_from(nullptr, fresh, home.file16("really-mps.gdb")));
    EXPECT_EQ(shown.back(), "Импортировано путевых точек - 2 .");
}

// An export cut short by a full card (the file-size limit, in a child) is
// told and leaves nothing an import could take for a whole file.
TEST_F(WaypointExchangeTest, AnExportCutShortLeavesNoFile) {
    for (int i = 0; i < 200; ++i) {
        store.createWaypoint(10, 20, 0, 0, u"Point " + platform::from_utf8(std::to_string(i)));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit full{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &full);
        export_waypoints_to(nullptr, store, home.file16("out.gdb"), 1);
        const bool told =
            shown.size() == 1 && shown[0].starts_with("Не удается записать данные в файл");
        ::_exit(told ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(home.file("out.gdb")));
    EXPECT_FALSE(std::filesystem::exists(home.file("out.gdb.partial")));
    WaypointStore fresh(home.file16("other.bin"));
    EXPECT_FALSE(import_waypoints_from(nullptr, fresh, home.file16("out.gdb")));
}

}  // namespace
}  // namespace tarvo::nav
