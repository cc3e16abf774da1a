#pragma once

// Distances, speeds, vertical speeds, heights and bearings in the user's
// units. Values arrive in the program's fixed units (metres, km/h, m/s,
// degrees); each formatter answers the text of the value and the name of the
// unit it is written in. A unit setting the formatter does not know writes
// nothing (both texts empty).

#include <string>

#include "nav/units.h"

namespace tarvo::nav {

struct FormattedValue {
    std::u16string text;
    std::u16string unit;

    friend bool operator==(const FormattedValue&, const FormattedValue&) = default;
};

// Conversion constants in single precision, as every formatter computes with them.
inline constexpr float k_feet_per_metre = 3.2808399f;
inline constexpr float k_metres_per_nautical_mile = 1852.0f;
inline constexpr float k_metres_per_statute_mile = 1609.3f;
inline constexpr float k_kmh_per_knot = 1.852f;
inline constexpr float k_kmh_per_mph = 1.6093f;

FormattedValue formatDistance(float metres, const Units& units = current_units());
FormattedValue formatSpeed(float kmh, const Units& units = current_units());
// Follows the distance setting, not the elevation one.
FormattedValue formatVerticalSpeed(float metres_per_second, const Units& units = current_units());
// Heights and depths; `value_is_metres` tells the unit of `value` (metres or
// feet), `whole_number` drops the decimal.
FormattedValue formatHeight(float value, bool value_is_metres, bool whole_number,
                            const Units& units = current_units());
// Degrees with one decimal and "°", or the nearest of eight compass points
// (the unit stays empty).
FormattedValue formatAzimuth(float degrees, const Units& units = current_units());

}  // namespace tarvo::nav
