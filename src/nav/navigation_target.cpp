/*
 * Keeps the navigation target entirely in the settings: goTo writes the switch and both
 * coordinates, navigation_target reads them back, and stopNavigation clears the switch alone. The
 * one piece of state held in memory is the notice, which goTo calls last so that a listener asking
 * for the target already finds the new one.
 */
#include "nav/navigation_target.h"

#include <cstdint>
#include <utility>

#include "settings/settings.h"

namespace tarvo::nav {
namespace {

constexpr std::u16string_view k_navigation = u"Navigation";
constexpr std::u16string_view k_target_x = u"GoTo_x";
constexpr std::u16string_view k_target_y = u"GoTo_y";

std::function<void()>& target_changed_notice() {
    static std::function<void()> notice;
    return notice;
}

}  // namespace

NavigationTarget target_at(map::MapPoint position) {
    // Doubles in unsigned arithmetic, where a large coordinate wraps instead of being signed
    // overflow, which is undefined.
    const auto twice = [](std::int32_t v) {
        return static_cast<WaypointUnits>(static_cast<std::uint32_t>(v) * 2u);
    };
    return {twice(position.x), twice(position.y)};
}

map::MapPoint target_map_point(const NavigationTarget& target) {
    // The shift rounds down, also below zero: -3 becomes -2, where a division by two would give
    // -1.
    return {target.longitude >> 1, target.latitude >> 1};
}

void goTo(WaypointUnits longitude, WaypointUnits latitude) {
    settings::set_bool(k_navigation, true);
    settings::set_dword(k_target_x, static_cast<std::uint32_t>(longitude));
    settings::set_dword(k_target_y, static_cast<std::uint32_t>(latitude));
    if (const auto& notice = target_changed_notice()) {
        notice();
    }
}

void stopNavigation() {
    settings::set_bool(k_navigation, false);
}

std::optional<NavigationTarget> navigation_target() {
    if (!settings::get_bool(k_navigation, false)) {
        return std::nullopt;
    }
    return NavigationTarget{static_cast<WaypointUnits>(settings::get_dword(k_target_x, 0)),
                            static_cast<WaypointUnits>(settings::get_dword(k_target_y, 0))};
}

void set_target_changed_notice(std::function<void()> notice) {
    target_changed_notice() = std::move(notice);
}

}  // namespace tarvo::nav
