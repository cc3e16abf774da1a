#pragma once

// GPX 1.1, the exchange format nearly every map and GPS program reads:
// waypoints with their name, comment, description, elevation, time, symbol
// and Garmin's proximity, depth and temperature extension, in UTF-8, so no
// character is lost to a code page. Route and track points of an imported
// file are not waypoints: the import tells how many it skipped.

#include <memory>

#include "exchange/waypoint_exchange.h"
#include "nav/waypoint.h"

namespace tarvo::exchange {

inline constexpr std::uint32_t k_text_gpx_name = 2272;      // "GPX"
inline constexpr std::uint32_t k_text_gpx_skipped = 2141;   // route and track points
inline constexpr std::uint32_t k_text_damaged_file = 2129;  // the import's own error

// Well-formed XML whose root element is <gpx>, in whatever namespace.
bool detect_gpx(platform::ByteView bytes);
std::unique_ptr<WaypointReader> make_gpx_reader(platform::ByteView bytes);
std::unique_ptr<WaypointWriter> make_gpx_writer();

// The store's position unit from degrees, rounded to the nearest unit in
// double precision (a GPX file's nine decimals are finer than the unit).
nav::WaypointUnits gpx_degrees_to_units(double degrees);
double gpx_units_to_degrees(nav::WaypointUnits units);

}  // namespace tarvo::exchange
