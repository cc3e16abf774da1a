#include "app/program.h"

#include <QApplication>
#include <QStringList>

#include "app/atlas/atlas_open.h"
#include "app/collections/atlas_collections_dialog.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/crash_warning.h"
#include "app/headless.h"
#include "app/main_window.h"
#include "app/main_window_host.h"
#include "app/nav/save_point.h"
#include "app/nav/waypoint_list.h"
#include "app/options/options.h"
#include "app/receiver_notices.h"
#include "app/shell_services.h"
#include "app/single_instance.h"
#include "gauges/catalogue/gauge_catalogue.h"
#include "gauges/catalogue/program_figures.h"
#include "gauges/gauge.h"
#include "gauges/gauge_drawing.h"
#include "gauges/page/gauges_pane.h"
#include "gauges/page/map_gauge_strip.h"
#include "gauges/ui/gauge_selection_dialog.h"
#include "gauges/ui/gauges_report.h"
#include "gps/all_talkers.h"
#include "gps/gps_state.h"
#include "gps/pages/compass_pane.h"
#include "gps/pages/satellites_pane.h"
#include "gps/port_scanner.h"
#include "gps/tray/tray_status_icon.h"
#include "map/atlas/atlas_map.h"
#include "map/map_units.h"
#include "map/page/map_keys.h"
#include "map/page/map_page.h"
#include "map/page/open_map_command.h"
#include "nav/navigation_target.h"
#include "nav/route_drawing.h"
#include "nav/route_points.h"
#include "nav/units.h"
#include "nav/waypoint_store.h"
#include "platform/clock.h"
#include "platform/draw/font_faces.h"
#include "platform/faults/fault_guard.h"
#include "platform/resources/language.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"
#include "settings/language_setting.h"
#include "settings/settings.h"
#include "ui/dialog_screen.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"
#include "ui/messages/describe_fault.h"
#include "ui/messages/message_box.h"
#include "ui/messages/message_handler.h"
#include "ui/messages/program_caption.h"
#include "ui/navigation_title.h"
#include "ui/wait_cursor.h"

namespace tarvo::app {

namespace {

unsigned g_startup_duration = 0;

// The command line as one text, as the system hands it over: the arguments
// after the program's name, joined by spaces.
std::u16string joined_arguments() {
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) {
        args.removeFirst();
    }
    return args.join(QLatin1Char(' ')).toStdU16String();
}

// Every committed fix and the loss of the receiver reach the gauges (on the
// reader threads).
class GaugeFanOut final : public gps::GaugeFeed {
  public:
    void gauges_on_fix(const gps::GpsFix& snapshot) override { gauges::gauges_on_fix(snapshot); }
    void gauges_on_position_lost() override { gauges::gauges_on_position_lost(); }
};

// The gauges page and the strip over the map, with the selection dialog as
// their chooser; the new navigation target and the report command.
void add_gauges(MainWindow& window, ui::MenuPageSurface& host) {
    const auto choose = [&window](gauges::GaugeType*& slot) {
        return gauges::choose_gauge_type(slot, &window);
    };
    gauges::gauges_page().set_host(&host);
    gauges::gauges_page().set_chooser(choose);
    gauges::map_gauge_strip().set_chooser(choose);
    gauges::map_gauge_strip().load();
    map::map_page().links().gauges = &gauges::map_gauge_strip();
    map::map_page().links().map_opened = [](std::uint32_t ms) { gauges::set_map_opening_time(ms); };
    map::map_page().links().map_drawn = [](std::uint32_t ms) {
        gauges::set_map_rendering_time(ms);
    };
    gauges::set_map_path_source([] {
        map::MapFile* map = map::current_map();
        return map != nullptr ? map->get_path() : std::u16string();
    });
    nav::set_target_changed_notice([] { gauges::gauges_on_target_changed(); });
    window.commands().set(command::save_gauges, [&window] { gauges::save_gauges_report(&window); });
}

// The options sheet and the two information dialogs of the File menu.
void add_option_commands(MainWindow& window) {
    window.commands().set(command::options, [&window] {
        options::OptionsLinks links;
        links.restart_program = [] { restart_program(); };
        links.refresh_now = [&window] { window.refresh_now(); };
        links.update_menu_state = [&window] { window.update_menu_state(); };
        // No change_orientation: the screen cannot be turned here, which
        // hides the group.
        options::show_options(&window, links);
    });
    window.commands().set(command::about, [&window] { options::show_about(&window); });
    window.commands().set(
        command::about_map, [&window] { options::show_map_info(&window, map::current_map()); },
        [] { return map::map_is_open(); });
}

void add_map_commands(MainWindow& window) {
    window.commands().set(command::open_map, [&window] {
        map::open_map_command(map::map_page(), map::open_dialog_chooser(&window));
    });
    // Set before the start-up map opens: "-D" and a remembered atlas need it.
    map::map_page().links().open_atlas = [&window](std::u16string_view folder) {
        return atlas::open_atlas(&window, folder);
    };
    window.commands().set(command::open_atlas, [&window] {
        collections::show_atlas_collections(&window, [](std::u16string_view folder) {
            map::open_map_on_page(folder, true);
            map::render_map_image();
        });
    });
}

// The map named on the command line, else the one open when the program
// last ran.
void open_start_map(const CommandLine& line) {
    if (line.kind == CommandLine::Kind::atlas) {
        map::open_map_on_page(line.path, true);
        return;
    }
    if (line.kind == CommandLine::Kind::map_file) {
        map::open_map_on_page(line.path, false);
        return;
    }
    const std::u16string name = settings::get_string(u"MapFileName", 260);
    if (!name.empty()) {
        const bool is_atlas = settings::get_bool(u"MapIsAtlas", false);
        const ui::WaitCursor wait;
        map::open_map_on_page(name, is_atlas);
    }
}

// Saving a point at the map centre (the menu command, the Action button
// held for a second), stopping navigation, and the map page's route points
// and its waypoint commands at the tapped position.
void add_navigation_commands(MainWindow& window, nav::WaypointStore& waypoints) {
    const auto map_centre = [] { return nav::map_centre_of(map::map_page().view()); };
    window.set_save_point_source([map_centre] {
        const nav::SavePoint p = nav::save_point_held(map_centre(), gps::gps_state().snapshot());
        return PendingSavePoint{true, p.centre.x_degrees, p.centre.y_degrees, p.time, p.altitude};
    });
    window.set_save_point_sink([&window, &waypoints](const PendingSavePoint& p) {
        if (nav::save_point(&window, waypoints,
                            {{p.x_degrees, p.y_degrees}, p.fix_time, p.altitude})) {
            map::render_map_image();
        }
    });
    const auto save_now = [&window, &waypoints](nav::MapCentre at) {
        if (nav::save_point(&window, waypoints,
                            nav::save_point_now(at, gps::gps_state().snapshot()))) {
            map::render_map_image();
        }
    };
    window.commands().set(command::save_point, [save_now, map_centre] { save_now(map_centre()); });
    window.commands().set(command::waypoints, [&window, &waypoints, map_centre] {
        nav::WaypointListLinks links;
        links.map_centre = [map_centre](float& longitude, float& latitude) {
            const nav::MapCentre centre = map_centre();
            longitude = centre.x_degrees;
            latitude = centre.y_degrees;
        };
        links.go_to = [&window](const nav::Waypoint& w) {
            nav::goTo(w.longitude, w.latitude);
            window.update_menu_state();
        };
        links.find_on_map = [](const nav::Waypoint& w) {
            const map::MapPoint at = nav::target_map_point({w.longitude, w.latitude});
            map::map_page().set_centre(at.x, at.y);
        };
        if (nav::showWaypointList(&window, waypoints, links)) {
            map::render_map_image();
        }
    });
    window.commands().set(
        command::stop_navigation,
        [&window] {
            nav::stopNavigation();
            window.update_menu_state();
            map::render_map_image();
        },
        [] { return nav::navigation_target().has_value(); });

    map::MapPageLinks& links = map::map_page().links();
    links.add_route_point = [](map::MapPoint p) {
        nav::route_points().addRoutePoint(p, map::current_map());
    };
    links.clear_route_points = [] { nav::route_points().clearRoute(); };
    links.save_point_at = [save_now](map::MapPoint p) {
        save_now({static_cast<float>(p.x) * map::k_degrees_per_map_unit,
                  static_cast<float>(p.y) * map::k_degrees_per_map_unit});
    };
    links.go_to_point = [&window](map::MapPoint p) {
        const nav::NavigationTarget target = nav::target_at(p);
        nav::goTo(target.longitude, target.latitude);
        window.update_menu_state();
        map::render_map_image();
    };
}

// The route and the navigation target over the map, with the line to the
// target from the receiver's position.
void add_map_overlay() {
    map::map_page().links().draw_overlay = [](platform::DrawContext& dc,
                                              const map::ViewTransform& view) {
        const gps::GpsFix fix = gps::gps_state().snapshot();
        std::optional<map::MapPoint> position;
        if (fix.has(gps::Position)) {
            position = map::MapPoint{map::degrees_to_map(fix.longitude),
                                     map::degrees_to_map(fix.latitude)};
        }
        nav::draw_route_overlay(dc, view,
                                nav::current_route_overlay(position, ui::screen_metrics().scale_x));
    };
}

void add_receiver_commands(MainWindow& window) {
    window.commands().set(
        command::connect_gps, [] { gps::toggle_scanning(); }, {}, [] { return gps::isScanning(); });
}

// Every message the window thread dispatches runs inside the window guard:
// a fault there is reported, "SafeExit" stays false and the process ends
// with 3.
class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        faults::guard_window_message([&] { handled = QApplication::notify(receiver, event); },
                                     messages::report_window_fault);
        return handled;
    }
};

int run(std::uint32_t start);

// The one record of the screen that every pixel size and every dialog
// layout reads.
void measure_screen(const DeviceScreen& screen) {
    ui::ScreenMetrics& metrics = ui::screen_metrics();
    metrics = {screen.width, screen.height, screen.scale(), screen.scale()};
    ui::set_dialog_screen(metrics);
}

}  // namespace

unsigned startup_duration() {
    return g_startup_duration;
}

int run_program(int argc, char** argv) {
    const std::uint32_t start = platform::tick_count();
    GuardedApplication application(argc, argv);
    return faults::guard_program([start] { return run(start); }, messages::report_program_fault);
}

namespace {

int run(std::uint32_t start) {
    const CommandLine line = CommandLine::parse(joined_arguments());

    const auto instance = SingleInstance::claim(line.is_restart());
    if (!instance) {
        return -1;
    }
    const DeviceScreen screen = DeviceScreen::from_environment();
    measure_screen(screen);
    platform::select_language(settings::language_setting());
    messages::load_program_caption();
    messages::install_message_handler();
    const std::optional<HeadlessRun> headless = HeadlessRun::from_environment();
    if (headless) {
        answer_messages_unattended();
    }
    settings::open_settings();
    if (!settings::get_bool(u"SafeExit", true)) {
        show_crash_warning(headless.has_value());
    }
    settings::set_bool(u"SafeExit", false);
    platform::install_font_stand_ins();
    ui::create_drawing_objects();
    gauges::register_gauge_types();
    gauges::create_gauge_drawing_objects();

    const std::u16string program = quoted_program_path();
    install_launcher(program);
    settings::set_string(u"PathZazu", program);
    install_font_file();

    MainWindow window(screen, {&map::map_page(), &gauges::gauges_page(), &gps::compass_page(),
                               &gps::satellites_page()});
    if (!window.has_menu_bar()) {
        platform::show_message(platform::MessageKind::error, u"Couldn't create menu bar");
        gauges::delete_gauge_drawing_objects();
        gauges::unregister_gauge_types();
        ui::release_drawing_objects();
        settings::close_settings();
        return 1;
    }
    messages::set_main_window(&window);
    atlas::set_cache_count_publisher(
        [](std::uint32_t count) { gauges::set_atlas_maps_loaded(count); });
    // Dialogs put their caption in the title while open and give the page's
    // title back when they close.
    ui::set_navigation_shell(&window, [&window] {
        const auto id = static_cast<std::uint32_t>(window.pages().current().title_text_id());
        return QString::fromStdU16String(platform::load_string(id).substr(0, 256));
    });
    instance->on_raise_request([&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    MainWindowHost map_host(window);
    map::map_page().set_host(&map_host);
    gps::compass_page().set_surface(&map_host);
    gps::satellites_page().set_surface(&map_host);
    add_gauges(window, map_host);
    const map::MapKeyFilter map_keys(window, [&window](int id) { window.run_command(id); });
    add_map_commands(window);
    add_option_commands(window);
    window.pages().create_pages();
    window.pages().restore_current_page();
    nav::load_units();
    window.show();
    window.raise();
    window.activateWindow();

    // The receiver's tray icon; a tap on it brings the window to the front.
    gps::tray::TrayStatusIcon status_icon([&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    status_icon.addStatusIcon();
    gps::gps_state().set_status_icon(&status_icon);
    GaugeFanOut gauge_feed;
    gps::gps_state().set_gauge_feed(&gauge_feed);
    gps::gps_state().set_notice_sink(&window);
    window.set_notice_handled(
        [&window](gps::GpsNotice kind) { receiver_notice_handled(kind, &window); });
    open_start_map(line);
    add_receiver_commands(window);
    gps::load_accept_all_talkers();
    gps::start_receiver();

    nav::WaypointStore waypoints;
    waypoints.loadWaypoints();
    add_navigation_commands(window, waypoints);
    add_map_overlay();

    window.update_menu_state();
    map::render_map_image();
    g_startup_duration = platform::tick_count() - start;
    gauges::set_startup_duration(g_startup_duration);
    if (headless) {
        schedule_screenshot(window, *headless);
    }

    const int code = QApplication::exec();

    gps::stopScanning();
    // The state lets go of the icon before it goes: a reader not yet ended
    // must not reach an icon that is being removed.
    gps::gps_state().set_status_icon(nullptr);
    status_icon.removeStatusIcon();
    gps::gps_state().set_notice_sink(nullptr);
    gps::gps_state().set_gauge_feed(nullptr);
    nav::set_target_changed_notice({});
    window.pages().destroy_pages();
    map::map_page().links().gauges = nullptr;
    map::map_page().links().open_atlas = {};
    map::map_page().links().map_opened = {};
    map::map_page().links().map_drawn = {};
    gauges::set_map_path_source({});
    map::map_page().set_host(nullptr);
    gauges::gauges_page().set_host(nullptr);
    gps::compass_page().set_surface(nullptr);
    gps::satellites_page().set_surface(nullptr);
    messages::set_main_window(nullptr);
    atlas::set_cache_count_publisher(nullptr);
    ui::set_navigation_shell(nullptr, {});
    gauges::delete_gauge_drawing_objects();
    gauges::unregister_gauge_types();
    ui::release_drawing_objects();
    settings::close_settings();
    return code;
}

}  // namespace

}  // namespace tarvo::app
