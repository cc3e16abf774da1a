// The program's run inside the test process: what start-up wires is unwired
// again when the run ends and when a fault escapes a step half way, as the
// process-wide pieces show it (the receiver threads, the GPS state's outputs,
// the map page's links, the message handler, the gauge types).
#include <gtest/gtest.h>

#include <QLocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/single_instance.h"
#include "gauges/catalogue/program_figures.h"
#include "gauges/catalogue/time_gauge.h"
#include "gauges/gauge.h"
#include "gps/gps_state.h"
#include "gps/port_scanner.h"
#include "gps/tray/tray_status_icon.h"
#include "map/page/map_page.h"
#include "platform/clock.h"
#include "platform/faults/fault_guard.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "ui/messages/message_box.h"

namespace tarvo::app {
namespace {

struct StartUpFault {};

// What the process-wide pieces show of the program's wiring.
struct Wired {
    bool main_window = false;
    bool receiver_running = false;
    bool receiver_outputs = false;
    bool map_links = false;
    bool gauge_types = false;

    static Wired now() {
        const map::MapPageLinks& links = map::map_page().links();
        Wired w;
        w.main_window = app::main_window() != nullptr;
        w.receiver_running = gps::isScanning();
        w.receiver_outputs = gps::gps_state().status_icon() != nullptr;
        w.map_links = links.gauges != nullptr || links.open_atlas || links.map_opened ||
                      links.draw_overlay || links.add_route_point || links.save_point_at ||
                      links.go_to_point;
        w.gauge_types = gauges::first_gauge_type() != nullptr;
        return w;
    }
    bool all() const {
        return main_window && receiver_running && receiver_outputs && map_links && gauge_types;
    }
    bool none() const {
        return !main_window && !receiver_running && !receiver_outputs && !map_links && !gauge_types;
    }
};

std::ostream& operator<<(std::ostream& out, const Wired& w) {
    return out << "window " << w.main_window << ", receiver " << w.receiver_running
               << ", its outputs " << w.receiver_outputs << ", map links " << w.map_links
               << ", gauge types " << w.gauge_types;
}

class ProgramWiring : public ::testing::Test {
  protected:
    void SetUp() override {
        settings::close_settings();
        ::setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
        // Every port number leads nowhere and the device watch looks at an
        // empty folder: the machine's own serial ports stay untouched.
        for (int com = 1; com <= 19; ++com) {
            ::setenv(("TARVO_COM" + std::to_string(com)).c_str(), "/nonexistent/tarvo-test-port",
                     1);
        }
        std::filesystem::create_directories(home.file("dev"));
        gps::set_device_watch_folder(home.file("dev"));
        previous_handler_ =
            platform::set_message_handler([this](platform::MessageKind, std::u16string_view text) {
                core_messages.emplace_back(text);
                return false;
            });
        previous_presenter_ =
            messages::set_message_box_presenter([this](const messages::MessageBoxRequest& r) {
                boxes.push_back(r);
                if (throw_on_error_box && r.kind == messages::BoxKind::error) {
                    wired_at_fault = Wired::now();
                    throw StartUpFault{};
                }
                return false;
            });
    }

    void TearDown() override {
        messages::set_message_box_presenter(std::move(previous_presenter_));
        platform::set_message_handler(std::move(previous_handler_));
        gps::set_device_watch_folder("/dev");
        settings::close_settings();
    }

    static std::unique_ptr<Program> start() {
        return std::make_unique<Program>(CommandLine::parse(u""), platform::tick_count(),
                                         std::nullopt);
    }

    // The process's own handler is back: a core message reaches the test.
    bool core_messages_reach_the_test() {
        core_messages.clear();
        platform::show_message(platform::MessageKind::information, u"after the run");
        return core_messages.size() == 1;
    }

    // The device root's lock is free again.
    static bool instance_released() { return SingleInstance::claim(false) != nullptr; }

    test::TempHome home;
    std::vector<std::u16string> core_messages;
    std::vector<messages::MessageBoxRequest> boxes;
    bool throw_on_error_box = false;
    std::optional<Wired> wired_at_fault;

  private:
    platform::MessageHandler previous_handler_;
    messages::MessageBoxPresenter previous_presenter_;
};

TEST_F(ProgramWiring, TheEndOfARunUnwiresWhatStartUpWired) {
    std::unique_ptr<Program> program = start();
    ASSERT_TRUE(program->started());
    EXPECT_TRUE(Wired::now().all()) << Wired::now();
    // Core code's messages are message boxes of the main window now.
    platform::show_message(platform::MessageKind::information, u"while running");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, main_window());
    EXPECT_TRUE(core_messages.empty());

    program.reset();
    EXPECT_TRUE(Wired::now().none()) << Wired::now();
    EXPECT_TRUE(core_messages_reach_the_test());
    EXPECT_TRUE(instance_released());
}

// Start-up ends before the first map image is drawn: that image is the map's
// own time ("maprenderingtime"), so the two figures never cover the same
// milliseconds and together fit in the time the start took.
TEST_F(ProgramWiring, TheStartUpDurationLeavesTheFirstMapImageOut) {
    const std::string map = std::string(TARVO_TEST_DATA) + "/render/andorra.trv";
    const std::uint32_t before = platform::tick_count();
    std::unique_ptr<Program> program = std::make_unique<Program>(
        CommandLine::parse(platform::from_utf8(map)), before, std::nullopt);
    const std::uint32_t took = platform::tick_count() - before;
    ASSERT_TRUE(program->started());
    const gauges::ProgramFigures figures = gauges::program_figures();
    ASSERT_GT(figures.map_rendering_time, 2u) << "the first image must take a measurable time";
    EXPECT_EQ(figures.startup_duration, startup_duration());
    // Each figure is rounded down to whole milliseconds on its own.
    EXPECT_LE(figures.startup_duration + figures.map_rendering_time, took + 2)
        << "start-up " << figures.startup_duration << " ms, first image "
        << figures.map_rendering_time << " ms, in all " << took << " ms";
}

// The "time" gauge writes the user's time format while the program runs, and
// the plain one again after it.
TEST_F(ProgramWiring, TheTimeGaugeFollowsTheUsersTimeFormat) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 2026-03-05 14:05:09 UTC.
    const double utc = platform::system_time_to_variant({2026, 3, 4, 5, 14, 5, 9, 0}).value();
    std::unique_ptr<Program> program = start();
    ASSERT_TRUE(program->started());
    const std::u16string running = gauges::local_time_of_day(utc, {});
    program.reset();
    const std::u16string after = gauges::local_time_of_day(utc, {});
    QLocale::setDefault(QLocale::system());
    // The space before "PM" differs between versions of the locale data.
    EXPECT_TRUE(running.starts_with(u"2:05:09") && running.ends_with(u"PM"))
        << platform::to_utf8(running);
    EXPECT_EQ(after, u"14:05:09");
}

// A fault in the window procedure ends the process at once; the hook the
// guard runs first takes the receiver's icon out of the tray.
TEST_F(ProgramWiring, AWindowFaultTakesTheTrayIconWithIt) {
    std::unique_ptr<Program> program = start();
    ASSERT_TRUE(program->started());
    const faults::FaultExitHook hook = faults::fault_exit_hook();
    ASSERT_NE(hook, nullptr);
    auto* icon = dynamic_cast<gps::tray::TrayStatusIcon*>(gps::gps_state().status_icon());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->is_added());
    hook(faults::FaultExit::after_signal);  // nothing of Qt inside a signal handler
    EXPECT_TRUE(icon->is_added());
    hook(faults::FaultExit::after_exception);
    EXPECT_FALSE(icon->is_added());
    program.reset();
    EXPECT_EQ(faults::fault_exit_hook(), nullptr);
}

TEST_F(ProgramWiring, AFaultHalfWayThroughStartUpUnwindsEveryStepBeforeIt) {
    // A damaged waypoint store is reported as start-up loads it, after the
    // receiver started; the report throws here.
    const std::string store = home.file("Documents/GPS Tracks and Waypoints/Waypoints.bin");
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    std::ofstream(store, std::ios::binary) << "not a waypoint store";
    throw_on_error_box = true;

    EXPECT_THROW(start(), StartUpFault);
    ASSERT_TRUE(wired_at_fault.has_value());
    EXPECT_TRUE(wired_at_fault->all()) << *wired_at_fault;
    EXPECT_TRUE(Wired::now().none()) << Wired::now();
    EXPECT_TRUE(core_messages_reach_the_test());
    EXPECT_TRUE(instance_released());
}

TEST_F(ProgramWiring, AStartUpThatStopsForAnotherInstanceTouchesNothing) {
    const auto other = SingleInstance::claim(false);
    ASSERT_NE(other, nullptr);
    Program program(CommandLine::parse(u""), platform::tick_count(), std::nullopt);
    EXPECT_FALSE(program.started());
    EXPECT_EQ(program.run(), -1);
    EXPECT_TRUE(Wired::now().none()) << Wired::now();
    EXPECT_EQ(settings::get_dword(u"SafeExit", 7), 7u) << "the settings were written";
}

}  // namespace
}  // namespace tarvo::app
