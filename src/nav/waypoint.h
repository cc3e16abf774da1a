#pragma once

// One stored point. The fixed part mirrors the 40 bytes of a record of the
// waypoint store byte for byte; four texts follow it. The MapSource readers
// and writers fill and read the same fields.

#include <array>
#include <cstdint>
#include <string>

namespace tarvo::nav {

// 360/2^32 degree per unit (2^31 = 180°), east and north positive.
using WaypointUnits = std::int32_t;

struct Waypoint {
    // Bits of `flags`.
    static constexpr std::uint8_t k_deleted = 0x01;  // in memory only, never written
    static constexpr std::uint8_t k_has_depth = 0x08;
    static constexpr std::uint8_t k_has_temperature = 0x10;

    static constexpr std::uint8_t k_new_symbol = 18;
    static constexpr std::uint8_t k_new_display_mode = 1;

    std::uint8_t flags = 0;
    std::array<std::uint8_t, 3> reserved1{};  // bytes 1 to 3, kept as read
    WaypointUnits longitude = 0;
    WaypointUnits latitude = 0;
    double created = 0;            // OLE Automation date, UTC; 0 = none
    float altitude = 0;            // metres
    float proximity = 0;           // metres; 0 = none
    std::uint8_t symbol = 0;       // Garmin symbol code
    std::uint8_t displayMode = 0;  // Garmin display mode
    std::uint8_t colour = 0;       // Garmin colour code
    std::uint8_t reserved2 = 0;    // byte 31, kept as read
    float depth = 0;               // metres, with k_has_depth
    float temperature = 0;         // with k_has_temperature

    std::u16string name;
    std::u16string description;
    std::u16string text3;  // carried through MapSource files
    std::u16string text4;  // only kept

    bool deleted() const { return (flags & k_deleted) != 0; }
    bool has_depth() const { return (flags & k_has_depth) != 0; }
    bool has_temperature() const { return (flags & k_has_temperature) != 0; }

    friend bool operator==(const Waypoint&, const Waypoint&) = default;
};

// floor(degrees × 11930465 + 0.5) in single precision. Angles beyond ±180°
// wrap around the circle as the 32-bit unit does.
WaypointUnits degrees_to_waypoint_units(float degrees);
// (units >> 1) × 360/2^31, in single precision.
float waypoint_units_to_degrees(WaypointUnits units);

}  // namespace tarvo::nav
