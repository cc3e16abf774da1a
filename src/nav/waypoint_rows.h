#pragma once

// The rows of the waypoint list: every waypoint that is not deleted with its
// distance and bearing from the map centre and its creation date, written in
// the user's units, and their order when the user sorts by a column.

#include <optional>
#include <string>
#include <vector>

#include "nav/units.h"
#include "nav/waypoint.h"

namespace tarvo::nav {

class WaypointStore;

struct WaypointRow {
    Waypoint* waypoint = nullptr;
    std::u16string distance;  // "1.2 км"
    std::u16string bearing;   // "45.0°", or a compass point
    std::u16string created;   // local short date and time, or "-"
    float distance_metres = 0;
    float bearing_degrees = 0;
};

enum class WaypointColumn { name, distance, bearing, created };

// A tap on a column header sorts by it; a second tap on the same column
// reverses the order. Nothing is sorted until the first tap.
class WaypointSortOrder {
  public:
    void tap(WaypointColumn column);
    std::optional<WaypointColumn> column() const { return column_; }
    bool ascending() const { return ascending_; }

  private:
    std::optional<WaypointColumn> column_;
    bool ascending_ = true;
};

// The rows in list order, measured from the map centre (degrees).
std::vector<WaypointRow> waypoint_rows(WaypointStore& store, float centre_longitude,
                                       float centre_latitude, const Units& units = current_units());

// Sorts the rows by the order's column (stable; nothing when no column is
// set). Distance and bearing sort by value; name and date both by name, in
// UTF-16 code units.
void sort_waypoint_rows(std::vector<WaypointRow>& rows, const WaypointSortOrder& order);

}  // namespace tarvo::nav
