/*
 * Turns plain numbers into a text and the unit name to show beside it, using only the units passed
 * in. Distance, speed and vertical speed all follow the distance setting, while heights and
 * bearings have a setting each. Miles and speeds look up their factor and name in small tables,
 * and the other formatters switch on the setting. A stored number that matches no row or case
 * drops through to an empty result.
 */
#include "nav/value_format.h"

#include <cmath>

#include "nav/number_format.h"
#include "platform/format.h"

namespace tarvo::nav {
namespace {

// One row per distance setting that writes miles beside feet.
struct MileUnit {
    DistanceUnit setting;
    float metres_per_mile;
    // Points at a member, not at a string, so the table stays constant while the name comes from
    // whichever Units the caller passes.
    std::u16string UnitNames::*name;
};

// Metric has no row here because formatDistance deals with it before it searches this table.
constexpr MileUnit k_mile_units[] = {
    {DistanceUnit::nautical, k_metres_per_nautical_mile, &UnitNames::nautical_miles},
    {DistanceUnit::statute, k_metres_per_statute_mile, &UnitNames::statute_miles},
};

struct SpeedUnit {
    DistanceUnit setting;
    float kmh_per_unit;
    std::u16string UnitNames::*name;
};

constexpr SpeedUnit k_speed_units[] = {
    {DistanceUnit::metric, 1.0f, &UnitNames::kmh},
    {DistanceUnit::nautical, k_kmh_per_knot, &UnitNames::knots},
    {DistanceUnit::statute, k_kmh_per_mph, &UnitNames::mph},
};

// The decimal digits of a whole number given as a float, however large.
std::u16string whole_digits(float whole) {
    return platform::format(u"%.0f", whole);
}

}  // namespace

FormattedValue formatDistance(float metres, const Units& units) {
    if (units.settings.distance == DistanceUnit::metric) {
        // The limit is tested on the unrounded value, so 999.9 m still takes the metre name.
        if (metres < 1000.0f) {
            return {platform::format(u"%d", round_half_up(metres)), units.names.metres};
        }
        return {formatNumber(metres * 0.001f), units.names.kilometres};
    }
    for (const MileUnit& mile : k_mile_units) {
        if (mile.setting != units.settings.distance) {
            continue;
        }
        const float miles = metres / mile.metres_per_mile;
        // The switch to feet comes at one mile of the chosen kind: 1700 m is about 0.92 nautical
        // miles and is written in feet, but about 1.06 statute miles and is written in miles.
        if (miles < 1.0f) {
            return {platform::format(u"%d", round_half_up(metres * k_feet_per_metre)),
                    units.names.feet};
        }
        // From 100 miles on the number of miles is still what the user wants
        // to see, in the same precision steps as every other number.
        return {formatNumber(miles), units.names.*mile.name};
    }
    return {};
}

FormattedValue formatSpeed(float kmh, const Units& units) {
    for (const SpeedUnit& speed : k_speed_units) {
        if (speed.setting == units.settings.distance) {
            // Metric speeds pass through undivided. For knots, 100 km/h / 1.852 is 53.996, written
            // as "54.0".
            const float value =
                speed.setting == DistanceUnit::metric ? kmh : kmh / speed.kmh_per_unit;
            return {platform::format(u"%0.1f", value), units.names.*speed.name};
        }
    }
    return {};
}

FormattedValue formatVerticalSpeed(float metres_per_second, const Units& units) {
    // There is no default label: an unlisted stored number leaves the switch and reaches the empty
    // return below.
    switch (units.settings.distance) {
        case DistanceUnit::metric:
            return {platform::format(u"%0.1f", metres_per_second), units.names.metres_per_second};
        case DistanceUnit::nautical:
        case DistanceUnit::statute:
            return {platform::format(u"%0.1f", metres_per_second * k_feet_per_metre),
                    units.names.feet_per_second};
    }
    return {};
}

FormattedValue formatHeight(float value, bool value_is_metres, bool whole_number,
                            const Units& units) {
    FormattedValue out;
    // Converts the value in place when its unit differs from the chosen one, so everything after
    // the switch works in the unit shown.
    switch (units.settings.elevation) {
        case ElevationUnit::feet:
            out.unit = units.names.feet;
            if (value_is_metres) {
                value *= k_feet_per_metre;
            }
            break;
        case ElevationUnit::metres:
            out.unit = units.names.metres;
            if (!value_is_metres) {
                value /= k_feet_per_metre;
            }
            break;
        default:
            return {};
    }
    // The sign is taken off before rounding, so halves round away from zero on both sides: -2.5 as
    // a whole number becomes "-3", just as 2.5 becomes "3".
    const std::u16string_view sign = value < 0.0f ? u"-" : u"";
    value = std::fabs(value);
    if (whole_number) {
        out.text = platform::format(u"%s%s", sign, whole_digits(std::floor(value + 0.5f)));
        return out;
    }
    // Adding half a tenth carries into the whole part when the decimal would round up to ten. For
    // 2.97 the whole is 3 and the tenth comes out as 0, giving "3.0"; for 2.94 they are 2 and 9,
    // giving "2.9".
    const float whole = std::floor(value + 0.05f);
    // Just below a tenth boundary the float steps can land one tenth off in
    // either direction; the digit stays a digit.
    float tenth = std::floor((value - whole) * 10.0f + 0.5f);
    tenth = tenth < 0.0f ? 0.0f : (tenth > 9.0f ? 9.0f : tenth);
    out.text = platform::format(u"%s%s.%d", sign, whole_digits(whole), static_cast<int>(tenth));
    return out;
}

FormattedValue formatAzimuth(float degrees, const Units& units) {
    switch (units.settings.azimuth) {
        case AzimuthFormat::degrees:
            return {platform::format(u"%0.1f°", degrees), {}};
        case AzimuthFormat::compass_points: {
            // Shifting by half a sector centres each point on its bearing: 350 + 22.5 over 45
            // floors to 8, which wraps to index 0, north. For -90 the sector is -2, and adding 8
            // below makes it 6, west.
            const float sector =
                std::floor(static_cast<float>((static_cast<double>(degrees) + 22.5) * (1.0 / 45)));
            if (!std::isfinite(sector)) {
                return {};
            }
            // Only the sector modulo 8 matters; fmod keeps the integer conversion in range.
            const int index = static_cast<int>(std::fmod(sector, 8.0f) + 8.0f) & 7;
            return {units.names.compass_points[static_cast<std::size_t>(index)], {}};
        }
    }
    return {};
}

}  // namespace tarvo::nav
