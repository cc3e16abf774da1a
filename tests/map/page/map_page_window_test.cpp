// The map page in the program's main window: the keys of the map commands,
// the File menu's map opening, and pictures of the window with a map.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <filesystem>

#include "app/main_window.h"
#include "app/main_window_host.h"
#include "gps/gps_state.h"
#include "map/map_units.h"
#include "map/page/map_keys.h"
#include "map/page/map_pane.h"
#include "map/page/open_map_command.h"
#include "platform/draw/font_faces.h"
#include "platform/resources/language.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "support/title_page.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::map {
namespace {

const std::string k_real_map = std::string(TARVO_TEST_DATA) + "/map/page/moscow-ostankino.trv";

class MapWindowTest : public ::testing::Test {
  protected:
    // Setup sits here rather than in SetUp(), so a test can pick the screen and store settings
    // before the page is created. The order matters: the metrics are filled in before the drawing
    // objects made from them, and the page has its host before create_pages() runs.
    void start(const app::DeviceScreen& screen) {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
        platform::install_font_stand_ins();
        ui::ScreenMetrics& metrics = ui::screen_metrics();
        metrics = {screen.width, screen.height, screen.scale(), screen.scale()};
        ui::create_drawing_objects(metrics);
        window = std::make_unique<app::MainWindow>(
            screen, std::vector<ui::Pane*>{&page, &gauges, &compass, &satellites});
        host = std::make_unique<app::MainWindowHost>(*window);
        page.set_host(host.get());
        // The filter turns keys into command ids and the lambda runs them on the window, so
        // TearDown() drops the filter before the window.
        keys = std::make_unique<MapKeyFilter>(*window, [this](int id) { window->run_command(id); });
        window->pages().create_pages();
        window->pages().restore_current_page();
        window->show();
        QApplication::processEvents();
    }
    // Leaves a null window behind, so a second call does nothing: PicturesAtBothScreens calls it
    // by hand and the framework calls it again at the end. The pages are destroyed while the
    // window still exists.
    void TearDown() override {
        if (window) {
            window->pages().destroy_pages();
            page.set_host(nullptr);
            keys.reset();
            window.reset();
            ui::release_drawing_objects();
            settings::close_settings();
            // The metrics are shared by the whole program, so the defaults go back in for the next
            // test.
            ui::screen_metrics() = {};
        }
    }

    // sendEvent() delivers before it returns and does not take the event over, so both events can
    // live on the stack and the caller can check the result at once.
    void press(int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(window.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(window.get(), &up);
    }

    test::TempHome home;
    MapPane page;
    app::TitlePage gauges{2201, true}, compass{2202}, satellites{2203};
    std::unique_ptr<app::MainWindow> window;
    std::unique_ptr<app::MainWindowHost> host;
    std::unique_ptr<MapKeyFilter> keys;
};

TEST_F(MapWindowTest, OpenMapCommandOpensTheChosenFileAndDrawsIt) {
    start({});
    const std::u16string path = platform::from_utf8(k_real_map);
    // The lambda plays the file dialog: it fills in the name and returns true for a choice, false
    // for a cancel.
    const bool opened = open_map_command(page, [&](std::u16string& name) {
        name = path;
        return true;
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(page.map_is_open());
    EXPECT_EQ(settings::get_string(u"MapFileName", 261), path);
    EXPECT_TRUE(page.map_image().render_milliseconds.has_value());
    // Cancelled: nothing changes.
    EXPECT_FALSE(open_map_command(page, [](std::u16string&) { return false; }));
    EXPECT_TRUE(page.map_is_open());

    // The dialog's list: all formats first, then the own format.
    const ui::FileFilterList filters = map_file_filters();
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters.entries()[0].pattern, u"*.trv");
    EXPECT_EQ(filters.entries()[1].default_extension, u"trv");
}

TEST_F(MapWindowTest, CtrlArrowsPanAndPlainArrowsStillZoom) {
    start({});
    ASSERT_TRUE(page.open_map_on_page(platform::from_utf8(k_real_map), false));
    const std::int32_t x = page.view().centre_x();
    const std::int32_t y = page.view().centre_y();
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_LT(page.view().centre_x(), x);
    press(Qt::Key_Right, Qt::ControlModifier);
    // The step back must cancel the step out exactly, with no rounding left over.
    EXPECT_EQ(page.view().centre_x(), x);
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_GT(page.view().centre_y(), y);
    const int zoom = page.view().zoom();
    press(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(page.view().zoom(), zoom - 1);
    // The arrow key zoomed the map and did not change to another page.
    EXPECT_EQ(window->pages().current_index(), 0u);
}

TEST_F(MapWindowTest, WheelAndPlusMinusZoom) {
    start({});
    page.set_zoom(10);
    // Qt counts 120 for one wheel notch. A positive turn zooms in, which lowers the zoom number:
    // 120 takes 10 to 9, and -240 is two notches, 9 to 11.
    const auto turn = [this](int delta) {
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.get(), &wheel);
    };
    turn(120);
    EXPECT_EQ(page.view().zoom(), 9);
    turn(-240);
    EXPECT_EQ(page.view().zoom(), 11);
    // A touchpad's small steps add up to one notch.
    turn(-60);
    EXPECT_EQ(page.view().zoom(), 11);
    // The first -60 was kept as half a notch; this one makes it -120, so the zoom goes from 11 to
    // 12.
    turn(-60);
    EXPECT_EQ(page.view().zoom(), 12);
    press(Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(page.view().zoom(), 11);
    press(Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(page.view().zoom(), 12);
}

// Pictures of the window with a map for the README, written into the build
// folder (pictures/map-page-*.png).
TEST_F(MapWindowTest, PicturesAtBothScreens) {
    for (const auto& [screen, name] :
         {std::pair{app::DeviceScreen{240, 320, 96}, "map-page-240x320.png"},
          std::pair{app::DeviceScreen{480, 640, 192}, "map-page-480x640.png"}}) {
        // Does nothing on the first pass, when there is no window yet. On the second it closes the
        // first window, so that the settings below are stored before start() creates the page
        // again.
        TearDown();
        settings::open_settings();
        // Ostankino, with the television centre near the top.
        settings::set_dword(u"MapZoom", 9);
        // The centre is stored in file units as an unsigned number; the cast keeps the bits of a
        // negative value.
        settings::set_dword(u"MapXc",
                            static_cast<std::uint32_t>(map_to_file(degrees_to_map(37.605))));
        settings::set_dword(u"MapYc",
                            static_cast<std::uint32_t>(map_to_file(degrees_to_map(55.816))));
        settings::set_bool(u"ShowMapGauges", false);
        settings::close_settings();
        start(screen);
        ASSERT_TRUE(page.open_map_on_page(platform::from_utf8(k_real_map), false));
        // A receiver driving north-east on the open ground east of the railway.
        const int s = screen.scale();
        page.render_map_image();
        // The offset grows with the scale so that both pictures mark the same spot: scale 1 on 240
        // pixels gives 190, 150 and scale 2 on 480 gives 380, 300.
        const MapPoint at = page.view().screen_to_map({screen.width / 2 + 70 * s, 150 * s});
        gps::GpsFix fix;
        fix.longitude = static_cast<float>(map_to_degrees(at.x));
        fix.latitude = static_cast<float>(map_to_degrees(at.y));
        fix.speed = 32;
        fix.course = 40;
        fix.flags = gps::Position | gps::Speed | gps::Course;
        // The fix goes into state shared by the program, and the page object lives through both
        // passes, so the fix and the receiver link are set back at the end of the loop.
        gps::gps_state().commitFix(fix);
        page.links().receiver_running = [] { return true; };
        page.render_map_image();
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        EXPECT_EQ(shot.width(), screen.width);
        const std::filesystem::path folder = std::filesystem::path(TARVO_BINARY_DIR) / "pictures";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(shot.save(QString::fromStdString((folder / name).string())));
        page.links().receiver_running = {};
        gps::gps_state().commitFix({});
    }
}

}  // namespace
}  // namespace tarvo::map
