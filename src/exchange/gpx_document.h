#pragma once

// A GPX file (1.0 or 1.1) read with a real XML parser: its waypoints with the
// fields the waypoint store keeps, and how many route and track points it
// holds besides, which are not waypoints. A file that is not well-formed XML
// or whose root is not <gpx> is not a GPX document at all.

#include <optional>
#include <string>
#include <vector>

#include "platform/file_mapping.h"

namespace tarvo::exchange {

struct GpxWaypoint {
    double latitude = 0;   // degrees
    double longitude = 0;  // degrees
    std::optional<double> elevation;
    std::optional<double> time;  // OLE Automation date, UTC
    std::u16string name;
    std::u16string comment;      // <cmt>
    std::u16string description;  // <desc>
    std::u16string symbol;       // <sym>
    // Garmin's waypoint extension, as GPSBabel and the Garmin programs write it.
    std::optional<double> proximity;
    std::optional<double> depth;
    std::optional<double> temperature;
};

struct GpxDocument {
    bool valid = false;                  // well-formed XML with the root <gpx>
    std::vector<GpxWaypoint> waypoints;  // in file order
    int route_points = 0;
    int track_points = 0;
};

GpxDocument read_gpx(platform::ByteView bytes);
// Whether the bytes start like a GPX file: the root element, in any
// namespace, is <gpx>. Only the beginning is parsed.
bool starts_like_gpx(platform::ByteView bytes);

}  // namespace tarvo::exchange
