#pragma once

// Saving a waypoint at the map centre: at once ("Сохранить точку...") or
// after the Action button was held for a second, each with its own idea of
// the time, then the new point's properties dialog.

#include <QWidget>

#include "gps/gps_fix.h"
#include "map/view_transform.h"
#include "nav/waypoint_store.h"

namespace tarvo::nav {

struct MapCentre {
    float x_degrees = 0;  // longitude
    float y_degrees = 0;  // latitude
};

// What a new waypoint is made from.
struct SavePoint {
    MapCentre centre;
    double time = 0;  // OLE Automation date, UTC; 0 = none
    float altitude = 0;
};

// The centre of a map view in degrees.
MapCentre map_centre_of(const map::ViewTransform& view);

// The menu command: the fix's time while it is fresh, otherwise the clock;
// the fix's altitude when it has one, otherwise 0.
SavePoint save_point_now(MapCentre centre, const gps::GpsFix& fix);

// The Action key going down: the fix's time when it has one, otherwise 0;
// its altitude likewise.
SavePoint save_point_held(MapCentre centre, const gps::GpsFix& fix);

// A new waypoint at the point, named with the next free name, in its
// properties dialog: OK saves the store and answers true (the caller then
// redraws the map); cancel takes the waypoint back.
bool save_point(QWidget* owner, WaypointStore& store, const SavePoint& point);

}  // namespace tarvo::nav
