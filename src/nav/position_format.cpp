/*
 * Formats one coordinate for both axes; latitude and longitude differ only in the hemisphere
 * letters they pass. Signed degrees leave at once with their sign, while the other formats trade
 * the sign for a letter and split the remaining magnitude into whole and fractional parts.
 */
#include "nav/position_format.h"

#include <cmath>

#include "nav/number_format.h"
#include "platform/format.h"

namespace tarvo::nav {
namespace {

std::u16string format_coordinate(float v, char16_t positive, char16_t negative,
                                 PositionFormat format) {
    if (format == PositionFormat::signed_degrees) {
        return platform::format(u"%0.5f", v);
    }
    char16_t hemisphere = positive;
    // The sign must go before the floor below, which would take -12.5 to -13. Zero keeps the
    // positive letter.
    if (v < 0.0f) {
        v = -v;
        hemisphere = negative;
    }
    const float d = std::floor(v);
    const float m = (v - d) * 60.0f;
    switch (format) {
        case PositionFormat::degrees:
            return platform::format(u" %c%0.5f°", hemisphere, v);
        case PositionFormat::degrees_minutes:
            return platform::format(u"%c%d°%06.3f'", hemisphere, round_half_up(d), m);
        case PositionFormat::degrees_minutes_seconds: {
            const float mi = std::floor(m);
            // With -12.5625, d is 12, m is 33.75, mi is 33 and s is 45, so a latitude reads
            // S12°33'45.0".
            const float s = (m - mi) * 60.0f;
            return platform::format(u"%c%d°%02d'%04.1f\"", hemisphere, round_half_up(d),
                                    round_half_up(mi), s);
        }
        default:
            return {};
    }
}

}  // namespace

std::u16string formatLatitude(float degrees, const Units& units) {
    return format_coordinate(degrees, u'N', u'S', units.settings.position);
}

std::u16string formatLongitude(float degrees, const Units& units) {
    return format_coordinate(degrees, u'E', u'W', units.settings.position);
}

}  // namespace tarvo::nav
