#pragma once

// Garmin GPS database files (.gdb, "MsRcf"): waypoint records read and
// written; tracks, routes and every other record skipped.

#include <memory>

#include "exchange/waypoint_exchange.h"

namespace tarvo::exchange {

inline constexpr std::uint32_t k_text_gdb_name = 2271;  // "Garmin GPS Database"

// At least 45 bytes that start with "MsRcf" and a zero byte.
bool detect_gdb(platform::ByteView bytes);
std::unique_ptr<WaypointReader> make_gdb_reader(platform::ByteView bytes);
std::unique_ptr<WaypointWriter> make_gdb_writer();

}  // namespace tarvo::exchange
