#pragma once

// The waypoint list ("Путевые точки"): every waypoint with its distance and
// bearing from the map centre and its creation date, sortable by column;
// from it a waypoint's properties are edited, the waypoint deleted, found on
// the map or chosen as the navigation target.

#include <QWidget>
#include <functional>

#include "nav/units.h"
#include "nav/waypoint.h"
#include "nav/waypoint_store.h"

namespace tarvo::nav {

// What the list asks of the program around it.
struct WaypointListLinks {
    // The map page's centre, in degrees: where distances and bearings are
    // measured from.
    std::function<void(float& longitude, float& latitude)> map_centre;
    // "Идти на точку": navigation to the waypoint starts.
    std::function<void(const Waypoint&)> go_to;
    // "Найти на карте": the map page is centred on the waypoint.
    std::function<void(const Waypoint&)> find_on_map;
};

// Runs the list modally. True when something it did changed the map or the
// navigation target (a waypoint went, was moved, found or chosen): the
// caller then redraws the map.
bool showWaypointList(QWidget* owner, WaypointStore& store, const WaypointListLinks& links,
                      const Units& units = current_units());

// The template's ids.
namespace waypoint_list {
inline constexpr std::uint32_t k_template = 103;
inline constexpr std::uint32_t k_menu_bar = 150;
inline constexpr std::uint16_t k_list = 1017;
inline constexpr std::uint16_t k_delete = 1187;
inline constexpr std::uint16_t k_properties = 1188;
inline constexpr std::uint16_t k_go_to = 1189;
inline constexpr std::uint16_t k_find_on_map = 1191;
inline constexpr std::uint16_t k_import = 40049;
inline constexpr std::uint16_t k_export = 40050;
inline constexpr std::uint32_t k_text_ask_delete = 2139;
}  // namespace waypoint_list

}  // namespace tarvo::nav
