#pragma once

// MapSource documents (.mps, "MsRcd"): waypoint records read and written;
// tracks, routes and every other record skipped.

#include <memory>

#include "exchange/waypoint_exchange.h"

namespace tarvo::exchange {

inline constexpr std::uint32_t k_text_mps_name = 2270;  // "MapSource Document"

// At least 45 bytes that start with "MsRcd" and a zero byte.
bool detect_mps(platform::ByteView bytes);
std::unique_ptr<WaypointReader> make_mps_reader(platform::ByteView bytes);
std::unique_ptr<WaypointWriter> make_mps_writer();

}  // namespace tarvo::exchange
