#pragma once

// The receiver's data for one epoch, and one satellite in view: the shared
// vocabulary of GPS data for the whole program. Both are plain values copied
// whole in and out of the GPS state.

#include <cstdint>
#include <string_view>

namespace tarvo::gps {

// Presence flags of GpsFix: a field's value means something only when its
// bit is set.
enum GpsFixFlag : std::uint32_t {
    Time = 1u << 0,
    Position = 1u << 1,
    HorizontalError = 1u << 2,
    Altitude = 1u << 3,
    VerticalError = 1u << 4,
    GeoidHeight = 1u << 5,
    Course = 1u << 6,
    MagneticVariation = 1u << 7,
    Speed = 1u << 8,
    VerticalSpeed = 1u << 9,
    SatellitesUsed = 1u << 10,
    FixType = 1u << 11,
    Hdop = 1u << 12,
    Vdop = 1u << 13,
    DgpsAge = 1u << 14,
    DgpsStation = 1u << 15,
    Depth = 1u << 16,
    WaterTemperature = 1u << 17,
};

struct GpsFix {
    double time = 0;            // UTC, OLE Automation date
    float longitude = 0;        // degrees, east positive
    float latitude = 0;         // degrees, north positive
    float horizontalError = 0;  // metres
    float altitude = 0;         // metres above mean sea level
    float verticalError = 0;    // metres
    float geoidHeight = 0;      // metres, geoid above the WGS84 ellipsoid
    float hdop = 0;
    float vdop = 0;
    float course = 0;             // degrees
    float magneticVariation = 0;  // degrees, east positive
    float speed = 0;              // km/h
    float verticalSpeed = 0;      // m/s
    std::int32_t satellitesUsed = 0;
    std::int32_t fixType = 0;  // see fixTypeName
    float dgpsAge = 0;         // seconds
    std::uint16_t dgpsStation = 0;
    float depth = 0;             // metres
    float waterTemperature = 0;  // degrees Celsius
    std::uint32_t flags = 0;
    std::uint32_t startTick = 0;  // tick count when the record was started

    bool has(std::uint32_t flag) const { return (flags & flag) == flag; }
};

// NMEA announces the satellites in view of a system with two digits, and
// every system together stays far below this; more is noise and must not size
// an array.
inline constexpr int k_max_satellites_in_view = 255;

struct SatelliteInfo {
    std::int32_t number = 0;     // PRN, unique across systems (satellite_numbers.h)
    std::int32_t elevation = 0;  // degrees above the horizon
    std::int32_t azimuth = 0;    // degrees from north
    std::int32_t snr = 0;        // dB

    friend bool operator==(const SatelliteInfo&, const SatelliteInfo&) = default;
};

// Fix type codes as the parser writes them.
enum FixTypeCode : std::int32_t {
    fix_invalid = 0,
    fix_unknown = 1,
    fix_2d = 2,
    fix_3d = 3,
    fix_2d_diff = 4,
    fix_3d_diff = 5,
    fix_pps = 6,
    fix_rtk = 7,
    fix_float_rtk = 8,
    fix_estimated = 9,
    fix_manual = 10,
    fix_simulation = 11,
};

// "Invalid", "2D", "3D diff", ...; "Unknown" for codes outside the table.
std::u16string_view fixTypeName(std::int32_t code);

}  // namespace tarvo::gps
