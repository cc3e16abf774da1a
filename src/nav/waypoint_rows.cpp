/*
 * Builds the waypoint list's rows from the store and sorts them. Each row keeps its distance and
 * bearing as numbers beside the texts, so sorting never compares formatted text. Rows point at the
 * store's own waypoints and are usable only while those stay in place.
 */
#include "nav/waypoint_rows.h"

#include <algorithm>

#include "nav/date_format.h"
#include "nav/geodesy.h"
#include "nav/value_format.h"
#include "nav/waypoint_store.h"
#include "platform/format.h"

namespace tarvo::nav {

// Before the first tap the column is empty and equals no column, so that tap sorts ascending.
// Tapping distance, distance, name gives ascending, descending, ascending.
void WaypointSortOrder::tap(WaypointColumn column) {
    if (column_ == column) {
        ascending_ = !ascending_;
    } else {
        column_ = column;
        ascending_ = true;
    }
}

std::vector<WaypointRow> waypoint_rows(WaypointStore& store, float centre_longitude,
                                       float centre_latitude, const Units& units) {
    std::vector<WaypointRow> rows;
    for (Waypoint& w : store.waypoints()) {
        const float longitude = waypoint_units_to_degrees(w.longitude);
        const float latitude = waypoint_units_to_degrees(w.latitude);
        WaypointRow row;
        row.waypoint = &w;
        // Longitude goes before latitude in both points, here and in the bearing call.
        row.distance_metres = geoDistance(centre_longitude, centre_latitude, longitude, latitude);
        row.bearing_degrees = geoBearing(centre_longitude, centre_latitude, longitude, latitude);
        const FormattedValue distance = formatDistance(row.distance_metres, units);
        row.distance = platform::format(u"%s %s", distance.text, distance.unit);
        // The unit can be dropped because the degree sign is already part of the text.
        row.bearing = formatAzimuth(row.bearing_degrees, units).text;
        row.created = format_local_date_time(w.created);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Works from the rows' present order, which decides between equal keys.
void sort_waypoint_rows(std::vector<WaypointRow>& rows, const WaypointSortOrder& order) {
    if (!order.column()) {
        return;
    }
    // Keys compared in full: a comparison by the whole part of a difference
    // is no ordering (1.5 ~ 2.2 ~ 2.9 but 1.5 < 2.9) and may break the sort.
    const auto key_less = [column = *order.column()](const WaypointRow& a, const WaypointRow& b) {
        switch (column) {
            case WaypointColumn::distance:
                return a.distance_metres < b.distance_metres;
            case WaypointColumn::bearing:
                return a.bearing_degrees < b.bearing_degrees;
            case WaypointColumn::name:
            case WaypointColumn::created:
                break;
        }
        return a.waypoint->name < b.waypoint->name;
    };
    if (order.ascending()) {
        std::stable_sort(rows.begin(), rows.end(), key_less);
    } else {
        // Descending swaps the arguments. Negating the result would call equal rows less than each
        // other, which a sort does not allow; swapped, equal rows keep their order here too.
        std::stable_sort(
            rows.begin(), rows.end(),
            [&key_less](const WaypointRow& a, const WaypointRow& b) { return key_less(b, a); });
    }
}

}  // namespace tarvo::nav
