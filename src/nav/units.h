#pragma once

// The units the user chose on the units page of the options, and their names
// from the string table. Read once at start-up into process-wide values; the
// options page hands changes back through set_unit_settings. Every formatter
// takes the units explicitly and defaults to the process-wide ones.

#include <array>
#include <cstdint>
#include <string>

namespace tarvo::nav {

// The enumerators are the numbers stored in the settings; any other stored
// number is kept as it is and makes the formatters write nothing.
enum class DistanceUnit : std::uint32_t { metric = 0, nautical = 1, statute = 2 };
enum class ElevationUnit : std::uint32_t { feet = 0, metres = 1 };
enum class AreaUnit : std::uint32_t { square_metres = 0, square_feet = 1, acres = 2, hectares = 3 };
enum class AzimuthFormat : std::uint32_t { degrees = 0, compass_points = 1 };
enum class PositionFormat : std::uint32_t {
    signed_degrees = 0,
    degrees = 1,
    degrees_minutes = 2,
    degrees_minutes_seconds = 3,
};

struct UnitSettings {
    DistanceUnit distance = DistanceUnit::metric;
    ElevationUnit elevation = ElevationUnit::metres;
    AreaUnit area = AreaUnit::square_metres;
    AzimuthFormat azimuth = AzimuthFormat::degrees;
    PositionFormat position = PositionFormat::degrees_minutes;

    friend bool operator==(const UnitSettings&, const UnitSettings&) = default;
};

// Unit names as shown beside values, each at most k_unit_name_capacity - 1
// characters, as the fixed buffers they were loaded into hold them.
struct UnitNames {
    std::u16string metres, feet, kilometres, nautical_miles, statute_miles;
    std::u16string kmh, mph, knots, metres_per_second, feet_per_second;
    std::u16string square_metres, square_kilometres, square_feet, square_miles, acres, hectares;
    // North, north-east, ... clockwise.
    std::array<std::u16string, 8> compass_points;
};

inline constexpr std::size_t k_unit_name_capacity = 32;

struct Units {
    UnitSettings settings;
    UnitNames names;
};

// The settings "OptionDistanceUnit", "OptionElevationUnit", "OptionAreaUnit",
// "OptionAzimuthFormat" and "OptionPositionFormat" with their defaults.
UnitSettings read_unit_settings();

// The names from the string table of the chosen language.
UnitNames load_unit_names();

// Start-up: the settings first, then the names.
void load_units();

// The options page after the user changed a unit.
void set_unit_settings(const UnitSettings& settings);

const Units& current_units();

}  // namespace tarvo::nav
