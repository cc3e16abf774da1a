/*
 * Hands the window, the map, gauge and GPS pages and the receiver state the callbacks and pointers
 * through which they reach each other, and pairs each group of hookups with its undo in one Link.
 * Commands go into the window's table through command_link; many other hookups go to objects
 * reached through accessors such as map_page() and gps_state(), so their undo steps need no
 * captures. The callbacks keep references to the window or the waypoint store, which must
 * therefore outlive the Links. Several Links fill the same MapPageLinks, and each clears only the
 * fields it set.
 */
#include "app/program_links.h"

#include <vector>

#include "app/atlas/atlas_open.h"
#include "app/collections/atlas_collections_dialog.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "app/main_window_host.h"
#include "app/nav/save_point.h"
#include "app/nav/waypoint_list.h"
#include "app/options/options.h"
#include "app/receiver_notices.h"
#include "gauges/catalogue/program_figures.h"
#include "gauges/gauge.h"
#include "gauges/page/gauges_pane.h"
#include "gauges/page/map_gauge_strip.h"
#include "gauges/ui/gauge_selection_dialog.h"
#include "gauges/ui/gauges_report.h"
#include "gps/all_talkers.h"
#include "gps/gps_state.h"
#include "gps/pages/compass_pane.h"
#include "gps/pages/satellites_pane.h"
#include "gps/port_scanner.h"
#include "gps/track/track_recorder.h"
#include "map/map_units.h"
#include "map/page/map_page.h"
#include "map/page/open_map_command.h"
#include "nav/navigation_target.h"
#include "nav/route_drawing.h"
#include "nav/route_points.h"
#include "nav/waypoint_store.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::app {

namespace {

// The functions below fill a row by position: id, handler, enabled, checked. A command with a
// check mark but no enabled test must give an empty {} in third place, as connect_gps does.
struct Command {
    int id = 0;
    CommandTable::Handler handler;
    CommandTable::Enabled enabled = {};
    CommandTable::Checked checked = {};
};

// The window's commands that a piece of the program brings; they leave with
// it.
Link command_link(CommandTable& table, std::vector<Command> commands) {
    // The undo step runs long after the parameter commands is gone, so it gets its own list of
    // ids; for option_commands that is three ints.
    std::vector<int> ids;
    for (const Command& c : commands) {
        ids.push_back(c.id);
    }
    return Link(
        [&table, &commands] {
            // The rows are captured by reference, so this step has to run before command_link
            // returns, which holds because a Link connects while it is being made. The handlers
            // are moved out of the rows, so it can run only once.
            for (Command& c : commands) {
                table.set(c.id, std::move(c.handler), std::move(c.enabled), std::move(c.checked));
            }
        },
        [&table, ids = std::move(ids)] {
            // Removal goes by id alone and cannot tell who registered the entry, so two Links
            // should not share an id.
            for (const int id : ids) {
                table.remove(id);
            }
        });
}

nav::MapCentre map_centre() {
    return nav::map_centre_of(map::map_page().view());
}

// Saving a point at a map position: the menu command, the map's context
// menu.
void save_point_and_redraw(MainWindow& window, nav::WaypointStore& waypoints, nav::MapCentre at) {
    // The fix is read at the moment of the call. The map is redrawn only when save_point answers
    // true.
    if (nav::save_point(&window, waypoints, nav::save_point_now(at, gps::gps_state().snapshot()))) {
        map::render_map_image();
    }
}

}  // namespace

Link page_hosts(MainWindowHost& host) {
    return Link(
        [&host] {
            map::map_page().set_host(&host);
            gauges::gauges_page().set_host(&host);
            gps::compass_page().set_surface(&host);
            gps::satellites_page().set_surface(&host);
        },
        [] {
            // Reverse order of the setup. The pages hold a bare pointer to the host, so each must
            // be back at null before the host goes.
            gps::satellites_page().set_surface(nullptr);
            gps::compass_page().set_surface(nullptr);
            gauges::gauges_page().set_host(nullptr);
            map::map_page().set_host(nullptr);
        });
}

Link gauge_links(MainWindow& window) {
    return Link(
        [&window] {
            // The slot is a reference to the caller's own pointer, so the dialog works on the
            // gauge type held there and not on a copy.
            const auto choose = [&window](gauges::GaugeType*& slot) {
                return gauges::choose_gauge_type(slot, &window);
            };
            gauges::gauges_page().set_chooser(choose);
            gauges::map_gauge_strip().set_chooser(choose);
            // Loaded before links.gauges hands the strip to the map page, so the page does not
            // meet a strip without its gauges.
            gauges::map_gauge_strip().load();
            map::MapPageLinks& links = map::map_page().links();
            links.gauges = &gauges::map_gauge_strip();
            links.map_opened = [](std::uint32_t ms) { gauges::set_map_opening_time(ms); };
            links.map_drawn = [](std::uint32_t ms) { gauges::set_map_rendering_time(ms); };
            // The path is looked up at each call, so it follows a change of map; with no map open
            // the answer is an empty string.
            gauges::set_map_path_source([] {
                map::MapFile* map = map::current_map();
                return map != nullptr ? map->get_path() : std::u16string();
            });
            nav::set_target_changed_notice([] { gauges::gauges_on_target_changed(); });
        },
        [] {
            nav::set_target_changed_notice({});
            gauges::set_map_path_source({});
            map::MapPageLinks& links = map::map_page().links();
            links.map_drawn = {};
            links.map_opened = {};
            links.gauges = nullptr;
            gauges::map_gauge_strip().set_chooser({});
            gauges::gauges_page().set_chooser({});
        });
}

Link gauge_commands(MainWindow& window) {
    return command_link(window.commands(), {{command::save_gauges,
                                             [&window] { gauges::save_gauges_report(&window); }}});
}

Link atlas_opening(MainWindow& window) {
    return Link(
        [&window] {
            // The page knows only the folder; the window that open_atlas also needs is bound here,
            // and its answer goes back to the page.
            map::map_page().links().open_atlas = [&window](std::u16string_view folder) {
                return atlas::open_atlas(&window, folder);
            };
        },
        [] { map::map_page().links().open_atlas = {}; });
}

Link map_commands(MainWindow& window) {
    return command_link(
        window.commands(),
        {{command::open_map,
          [&window] { map::open_map_command(map::map_page(), map::open_dialog_chooser(&window)); }},
         {command::open_atlas, [&window] {
              // Runs with the folder the collections dialog hands back; the map is opened first so
              // that the redraw shows the new one.
              collections::show_atlas_collections(&window, [](std::u16string_view folder) {
                  map::open_map_on_page(folder, true);
                  map::render_map_image();
              });
          }}});
}

// Only about_map has an enabled test: current_map() can be null, and the test keeps the command
// off while no map is open.
Link option_commands(MainWindow& window) {
    return command_link(
        window.commands(),
        {{command::options,
          [&window] {
              // These callbacks live on the handler's stack, so nothing may refer to this object
              // once show_options has returned.
              options::OptionsLinks links;
              links.restart_program = [] { restart_program(); };
              links.refresh_now = [&window] { window.refresh_now(); };
              links.update_menu_state = [&window] { window.update_menu_state(); };
              // No change_orientation: the screen cannot be turned here,
              // which hides the group.
              options::show_options(&window, links);
          }},
         {command::about, [&window] { options::show_about(&window); }},
         {command::about_map, [&window] { options::show_map_info(&window, map::current_map()); },
          [] { return map::map_is_open(); }}});
}

// The GPS state is given the icon's address, so the icon must live until this Link has set the
// pointer back to null.
Link status_icon_link(gps::ReceiverStatusIcon& icon) {
    return Link([&icon] { gps::gps_state().set_status_icon(&icon); },
                [] { gps::gps_state().set_status_icon(nullptr); });
}

Link gauge_feed_link(gps::GaugeFeed& feed) {
    return Link([&feed] { gps::gps_state().set_gauge_feed(&feed); },
                [] { gps::gps_state().set_gauge_feed(nullptr); });
}

Link notice_link(MainWindow& window) {
    return Link(
        [&window] {
            // A notice goes from the GPS state to the window, and the window's handler reports
            // back to the GPS state through receiver_notice_handled. The undo cuts this loop in
            // reverse, handler first.
            gps::gps_state().set_notice_sink(&window);
            window.set_notice_handled(
                [&window](gps::GpsNotice kind) { receiver_notice_handled(kind, &window); });
        },
        [&window] {
            window.set_notice_handled({});
            gps::gps_state().set_notice_sink(nullptr);
        });
}

// The check mark asks isScanning() instead of remembering the last toggle, so it also follows
// scanning that was started or stopped elsewhere.
Link receiver_commands(MainWindow& window) {
    return command_link(window.commands(), {{command::connect_gps,
                                             [] { gps::toggle_scanning(); },
                                             {},
                                             [] { return gps::isScanning(); }}});
}

Link receiver_threads() {
    return Link(
        [] {
            // Both settings and the track sink are in place before the threads start, so the first
            // fix already finds them.
            gps::load_accept_all_talkers();
            gps::load_record_track();
            gps::gps_state().set_track_sink(&gps::track_recorder());
            gps::start_receiver();
        },
        [] {
            // Stopping comes first because running readers may still deliver fixes to the track
            // sink.
            gps::stopScanning();
            // The readers are gone or let go: the track ends with them.
            gps::gps_state().set_track_sink(nullptr);
            // Finished only after the sink is cleared, so that the GPS state has no recorder to
            // pass fixes to once the track is closed.
            gps::track_recorder().finish();
        });
}

Link navigation_links(MainWindow& window, nav::WaypointStore& waypoints) {
    return Link(
        [&window, &waypoints] {
            // Captures the map centre and the fix when the window asks, and packs them into a
            // plain value that the window can hold until it calls the sink.
            window.set_save_point_source([] {
                const nav::SavePoint p =
                    nav::save_point_held(map_centre(), gps::gps_state().snapshot());
                return PendingSavePoint{true, p.centre.x_degrees, p.centre.y_degrees, p.time,
                                        p.altitude};
            });
            // Saves the held values as they are. Going through save_point_and_redraw would take a
            // new fix, and the point would no longer match the moment it was captured.
            window.set_save_point_sink([&window, &waypoints](const PendingSavePoint& p) {
                if (nav::save_point(&window, waypoints,
                                    {{p.x_degrees, p.y_degrees}, p.fix_time, p.altitude})) {
                    map::render_map_image();
                }
            });
            map::MapPageLinks& links = map::map_page().links();
            links.add_route_point = [](map::MapPoint p) {
                nav::route_points().addRoutePoint(p, map::current_map());
            };
            links.clear_route_points = [] { nav::route_points().clearRoute(); };
            // The page speaks in map units and the store in degrees, so both coordinates are
            // scaled here; map_overlay converts the other way with degrees_to_map.
            links.save_point_at = [&window, &waypoints](map::MapPoint p) {
                save_point_and_redraw(window, waypoints,
                                      {static_cast<float>(p.x) * map::k_degrees_per_map_unit,
                                       static_cast<float>(p.y) * map::k_degrees_per_map_unit});
            };
            links.go_to_point = [&window](map::MapPoint p) {
                const nav::NavigationTarget target = nav::target_at(p);
                nav::goTo(target.longitude, target.latitude);
                // stop_navigation is enabled only while a target exists, so the menu has to be
                // refreshed after goTo, and likewise after stopNavigation.
                window.update_menu_state();
                map::render_map_image();
            };
        },
        [&window] {
            map::MapPageLinks& links = map::map_page().links();
            links.go_to_point = {};
            links.save_point_at = {};
            links.clear_route_points = {};
            links.add_route_point = {};
            window.set_save_point_sink({});
            window.set_save_point_source({});
        });
}

Link navigation_commands(MainWindow& window, nav::WaypointStore& waypoints) {
    return command_link(
        window.commands(),
        {{command::save_point,
          [&window, &waypoints] { save_point_and_redraw(window, waypoints, map_centre()); }},
         {command::waypoints,
          [&window, &waypoints] {
              nav::WaypointListLinks links;
              links.map_centre = [](float& longitude, float& latitude) {
                  const nav::MapCentre centre = map_centre();
                  longitude = centre.x_degrees;
                  latitude = centre.y_degrees;
              };
              // Neither this callback nor find_on_map calls render_map_image; the handler does so
              // once, after the list closes, if showWaypointList answers true.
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
          }},
         {command::stop_navigation,
          [&window] {
              nav::stopNavigation();
              window.update_menu_state();
              map::render_map_image();
          },
          [] { return nav::navigation_target().has_value(); }}});
}

Link map_overlay() {
    return Link(
        [] {
            map::map_page().links().draw_overlay = [](platform::DrawContext& dc,
                                                      const map::ViewTransform& view) {
                // One copy of the fix per drawing, so the longitude and latitude belong together
                // even while reader threads commit newer fixes.
                const gps::GpsFix fix = gps::gps_state().snapshot();
                // Stays empty without a valid position, so that stale or zero coordinates are not
                // taken for the receiver's place.
                std::optional<map::MapPoint> position;
                if (fix.has(gps::Position)) {
                    position = map::MapPoint{map::degrees_to_map(fix.longitude),
                                             map::degrees_to_map(fix.latitude)};
                }
                nav::draw_route_overlay(
                    dc, view, nav::current_route_overlay(position, ui::screen_metrics().scale_x));
            };
        },
        [] { map::map_page().links().draw_overlay = {}; });
}

}  // namespace tarvo::app
