/*
 * Turns a waypoint into dialog texts and applies edited texts back to it. Both directions need the
 * same units, because the altitude text carries no unit of its own. Applying rewrites all the
 * fields shown, even unedited ones, so values come back at the precision of their texts: 100 m
 * shown as 328.1 feet returns as about 100.005 m.
 */
#include "nav/waypoint_properties.h"

#include <string_view>

#include "nav/position_format.h"
#include "nav/value_format.h"
#include "nav/value_parse.h"

namespace tarvo::nav {
namespace {

// The result is a view into the argument, which must outlive it.
std::u16string_view edit_text(const std::u16string& text) {
    return std::u16string_view(text).substr(0, k_property_text_capacity);
}

WaypointUnits read_coordinate(const std::u16string& text) {
    const auto parsed = parseCoordinate(edit_text(text));
    return parsed ? degrees_to_waypoint_units(parsed->value) : 0;
}

}  // namespace

WaypointProperties waypoint_properties(const Waypoint& w, const Units& units) {
    const FormattedValue altitude = formatHeight(w.altitude, true, false, units);
    return {
        formatLatitude(waypoint_units_to_degrees(w.latitude), units),
        formatLongitude(waypoint_units_to_degrees(w.longitude), units),
        altitude.text,
        altitude.unit,
        w.name,
        w.description,
    };
}

void apply_waypoint_properties(Waypoint& w, const WaypointProperties& p, const Units& units) {
    w.latitude = read_coordinate(p.latitude);
    w.longitude = read_coordinate(p.longitude);
    const auto altitude = parseNumber(edit_text(p.altitude));
    float metres = altitude ? altitude->value : 0.0f;
    // Only the feet setting converts; with any other the number is taken as metres.
    if (units.settings.elevation == ElevationUnit::feet) {
        metres /= k_feet_per_metre;
    }
    w.altitude = metres;
    w.name = edit_text(p.name);
    w.description = edit_text(p.description);
}

}  // namespace tarvo::nav
