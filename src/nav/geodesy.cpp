#include "nav/geodesy.h"

#include <cmath>

namespace tarvo::nav {
namespace {

constexpr double k_semi_major_axis = 6378137.0;
constexpr double k_flattening = 1.0 / 298.257223563;
constexpr double k_eccentricity_squared = 2 * k_flattening - k_flattening * k_flattening;

// Both factors are single-precision constants; the product is taken in double.
constexpr float k_pi = 3.14159265358979f;
constexpr float k_inverse_180 = 1.0f / 180.0f;
constexpr float k_degrees_per_radian = static_cast<float>(180.0 / 3.14159265358979323846);

double to_radians(float degrees) {
    return static_cast<double>(degrees) * static_cast<double>(k_pi) *
           static_cast<double>(k_inverse_180);
}

struct EarthPoint {
    double x, y, z;
    double radius;  // prime vertical radius of curvature N
};

EarthPoint earth_centred(float longitude, float latitude) {
    const double phi = to_radians(latitude);
    const double lambda = to_radians(longitude);
    const double sin_phi = std::sin(phi);
    const double n =
        k_semi_major_axis / std::sqrt(1.0 - k_eccentricity_squared * sin_phi * sin_phi);
    return {n * std::cos(phi) * std::cos(lambda), n * std::cos(phi) * std::sin(lambda),
            n * (1.0 - k_eccentricity_squared) * sin_phi, n};
}

}  // namespace

float geoDistance(float longitude1, float latitude1, float longitude2, float latitude2) {
    const EarthPoint p1 = earth_centred(longitude1, latitude1);
    const EarthPoint p2 = earth_centred(longitude2, latitude2);
    const double dx = p1.x - p2.x;
    const double dy = p1.y - p2.y;
    const double dz = p1.z - p2.z;
    const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Between nearly opposite points the chord can exceed the diameter of the
    // first point's sphere; asin would give NaN, the half circle is meant.
    const double half_angle_sine = std::fmin(chord / p1.radius * 0.5, 1.0);
    return static_cast<float>(2.0 * p1.radius * std::asin(half_angle_sine));
}

float geoBearing(float longitude1, float latitude1, float longitude2, float latitude2) {
    if (std::fabs(static_cast<double>(longitude1 - longitude2)) < 1e-6 &&
        std::fabs(static_cast<double>(latitude1 - latitude2)) < 1e-6) {
        return 0.0f;
    }
    if (std::fabs(static_cast<double>(latitude1) - 90.0) < 1e-5) {
        return 180.0f;  // from the north pole every direction is south
    }
    if (std::fabs(static_cast<double>(latitude1) + 90.0) < 1e-5) {
        return 0.0f;
    }
    const double delta_lambda = to_radians(longitude2 - longitude1);
    const double phi1 = to_radians(latitude1);
    const double phi2 = to_radians(latitude2);
    const double cos_phi2 = static_cast<float>(std::cos(phi2));
    const double theta = std::atan2(
        cos_phi2 * std::sin(delta_lambda),
        std::sin(phi2) * std::cos(phi1) - cos_phi2 * std::cos(delta_lambda) * std::sin(phi1));
    float bearing = static_cast<float>(theta * static_cast<double>(k_degrees_per_radian));
    if (bearing < 0.0f) {
        bearing += 360.0f;
        // A bearing a hair west of north rounds up to 360 in single precision.
        if (bearing >= 360.0f) {
            bearing = 0.0f;
        }
    }
    return bearing;
}

}  // namespace tarvo::nav
