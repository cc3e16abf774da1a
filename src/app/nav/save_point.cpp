/*
 * Takes the position of a new waypoint from the map view's centre and its time and altitude from
 * the receiver's fix, then hands all three to the store with the properties dialog as the editing
 * step. The two builders differ just in what they do about the time.
 */
#include "app/nav/save_point.h"

#include "app/nav/waypoint_dialog.h"
#include "map/map_units.h"
#include "nav/fix_time.h"

namespace tarvo::nav {
namespace {

float altitude_of(const gps::GpsFix& fix) {
    return fix.has(gps::Altitude) ? fix.altitude : 0.0f;
}

}  // namespace

MapCentre map_centre_of(const map::ViewTransform& view) {
    return {static_cast<float>(view.centre_x()) * map::k_degrees_per_map_unit,
            static_cast<float>(view.centre_y()) * map::k_degrees_per_map_unit};
}

SavePoint save_point_now(MapCentre centre, const gps::GpsFix& fix) {
    const FixTime time{fix.has(gps::Time), fix.time, fix.startTick};
    return {centre, fixOrClockTime(time), altitude_of(fix)};
}

SavePoint save_point_held(MapCentre centre, const gps::GpsFix& fix) {
    // No clock stands in here: a fix without a time gives 0.0, which SavePoint reads as no time.
    return {centre, fix.has(gps::Time) ? fix.time : 0.0, altitude_of(fix)};
}

bool save_point(QWidget* owner, WaypointStore& store, const SavePoint& point) {
    return store.saveCurrentPosition(point.centre.x_degrees, point.centre.y_degrees, point.time,
                                     point.altitude,
                                     [owner](Waypoint& w) { return editWaypoint(owner, w); });
}

}  // namespace tarvo::nav
