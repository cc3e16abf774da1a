#pragma once

// The trips of `trvtool route --pairs FILE`: "LAT,LON LAT,LON" a line, start
// first; blank lines and lines starting with '#' are skipped.

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/option_table.h"

namespace tarvo::trvtool {

struct Trip {
    tools::LatLon from;
    tools::LatLon to;
};

struct TripList {
    std::vector<Trip> trips;
    std::size_t bad_line = 0;  // the first line that does not read, from 1; 0 when none
};

// Every trip of `text`, or the first line that is not one.
TripList read_trips(std::string_view text);

}  // namespace tarvo::trvtool
