#pragma once

// What the track tests share: fixes built in code, and a track file read
// back with the XML reader of the waypoint exchange (which counts track
// points) and by its segments.

#include <fstream>
#include <iterator>
#include <string>

#include "exchange/gpx_document.h"
#include "gps/gps_fix.h"

namespace tarvo::gps::test {

inline GpsFix position_fix(float latitude, float longitude, double time = 0) {
    GpsFix fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.flags = Position;
    if (time != 0) {
        fix.time = time;
        fix.flags |= Time;
    }
    return fix;
}

inline GpsFix no_position_fix(double time) {
    GpsFix fix;
    fix.time = time;
    fix.flags = Time;
    return fix;
}

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TrackContents {
    bool valid = false;
    int points = 0;
    int segments = 0;
};

inline TrackContents read_track(const std::string& path) {
    const std::string text = file_text(path);
    const exchange::GpxDocument document = exchange::read_gpx(
        platform::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    TrackContents contents{document.valid, document.track_points, 0};
    for (auto at = text.find("<trkseg>"); at != std::string::npos;
         at = text.find("<trkseg>", at + 1)) {
        ++contents.segments;
    }
    return contents;
}

}  // namespace tarvo::gps::test
