// How far the distance formula of the waypoint list is from the true
// geodesic on WGS84, at the distances a user meets. The reference is
// GeographicLib when it is installed, otherwise Vincenty's inverse formula
// (good to a fraction of a millimetre away from antipodes). The figures are
// printed for the record; the bounds only guard against a broken formula.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "nav/geodesy.h"

#ifdef TARVO_HAVE_GEOGRAPHICLIB
#include <GeographicLib/Geodesic.hpp>
#endif

namespace tarvo::nav {
namespace {

// Both versions of reference_inverse return this, so the comparison does not depend on which one
// was built.
struct Geodesic {
    double metres;
    double azimuth;  // initial, degrees in [0, 360)
};

#ifdef TARVO_HAVE_GEOGRAPHICLIB
// Printed at the head of the figures, so a saved log tells which reference they were measured
// against.
constexpr const char* k_reference = "GeographicLib";

// The library gives azimuths from -180 to 180, so negative ones are moved up by 360 to match the
// range of Geodesic.
Geodesic reference_inverse(double lat1, double lon1, double lat2, double lon2) {
    double s12 = 0, azi1 = 0, azi2 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    return {s12, azi1 < 0 ? azi1 + 360 : azi1};
}
#else
constexpr const char* k_reference = "Vincenty";

// Works in degrees, latitude first. It iterates for the longitude difference on an auxiliary
// sphere, then turns the arc into metres with a series. The two points must differ: for equal
// points sin_sigma is 0 and sin_alpha becomes 0 / 0.
Geodesic reference_inverse(double lat1, double lon1, double lat2, double lon2) {
    constexpr double a = 6378137.0;
    constexpr double f = 1 / 298.257223563;
    constexpr double b = a * (1 - f);
    constexpr double rad = 3.14159265358979323846 / 180;
    // Reduced latitudes, which carry the points from the ellipsoid to the auxiliary sphere.
    const double u1 = std::atan((1 - f) * std::tan(lat1 * rad));
    const double u2 = std::atan((1 - f) * std::tan(lat2 * rad));
    const double l = (lon2 - lon1) * rad;
    double lambda = l;
    double sin_sigma = 0, cos_sigma = 0, sigma = 0, cos2_alpha = 0, cos_2sm = 0;
    // The first guess for lambda is the plain longitude difference. The limit ends the loop for
    // nearly antipodal points, where the iteration may not converge.
    for (int i = 0; i < 200; ++i) {
        const double sl = std::sin(lambda), cl = std::cos(lambda);
        sin_sigma = std::hypot(std::cos(u2) * sl,
                               std::cos(u1) * std::sin(u2) - std::sin(u1) * std::cos(u2) * cl);
        cos_sigma = std::sin(u1) * std::sin(u2) + std::cos(u1) * std::cos(u2) * cl;
        // Taking the arc from both sine and cosine keeps it accurate for short lines, where an arc
        // cosine alone would lose digits.
        sigma = std::atan2(sin_sigma, cos_sigma);
        const double sin_alpha = std::cos(u1) * std::cos(u2) * sl / sin_sigma;
        cos2_alpha = 1 - sin_alpha * sin_alpha;
        // On a line along the equator cos2_alpha is 0 and the division is impossible. Zero does no
        // harm there, because c and big_b are then 0 too and cancel the terms that use cos_2sm.
        cos_2sm = cos2_alpha != 0 ? cos_sigma - 2 * std::sin(u1) * std::sin(u2) / cos2_alpha : 0;
        const double c = f / 16 * cos2_alpha * (4 + f * (4 - 3 * cos2_alpha));
        const double next =
            l +
            (1 - c) * f * sin_alpha *
                (sigma + c * sin_sigma * (cos_2sm + c * cos_sigma * (-1 + 2 * cos_2sm * cos_2sm)));
        // 1e-13 radian is less than a micrometre on the ground.
        const bool done = std::fabs(next - lambda) < 1e-13;
        lambda = next;
        if (done) {
            break;
        }
    }
    // Measures how far the ellipsoid departs from a sphere along this line; on the equator it is
    // 0, so big_a is 1 and big_b is 0.
    const double u_sq = cos2_alpha * (a * a - b * b) / (b * b);
    const double big_a = 1 + u_sq / 16384 * (4096 + u_sq * (-768 + u_sq * (320 - 175 * u_sq)));
    const double big_b = u_sq / 1024 * (256 + u_sq * (-128 + u_sq * (74 - 47 * u_sq)));
    const double delta_sigma =
        big_b * sin_sigma *
        (cos_2sm + big_b / 4 *
                       (cos_sigma * (-1 + 2 * cos_2sm * cos_2sm) -
                        big_b / 6 * cos_2sm * (-3 + 4 * sin_sigma * sin_sigma) *
                            (-3 + 4 * cos_2sm * cos_2sm)));
    // Uses the lambda left by the loop, so it must come after it. atan2 gives a signed angle,
    // which is then brought into 0 to 360.
    double azimuth =
        std::atan2(std::cos(u2) * std::sin(lambda),
                   std::cos(u1) * std::sin(u2) - std::sin(u1) * std::cos(u2) * std::cos(lambda)) /
        rad;
    if (azimuth < 0) {
        azimuth += 360;
    }
    return {b * big_a * (sigma - delta_sigma), azimuth};
}
#endif

TEST(GeodesicComparison, ChordToArcAgainstTheGeodesic) {
    struct Start {
        const char* name;
        float latitude, longitude;
    };
    const Start starts[] = {
        {"equator", 0.0f, 10.0f}, {"Moscow", 55.75f, 37.62f}, {"78 north", 78.2f, 15.6f}};
    // Three starts, four lengths and three azimuths give 36 printed lines. The checks are EXPECTs,
    // so one bad line does not hide the rest.
    const double lengths_km[] = {1, 10, 100, 1000};
    const double azimuths[] = {0, 45, 90};
    std::printf("reference: %s\n", k_reference);
    for (const Start& s : starts) {
        for (double km : lengths_km) {
            for (double azimuth : azimuths) {
                // A target roughly `km` away; the reference gives the true length.
                const double rad = 3.14159265358979323846 / 180;
                const double degrees = km / 111.2;
                // The target is rounded to float before either formula sees it. Near latitude 55
                // neighbouring floats lie about 0.4 m apart, more than the 0.1 m allowed at 1 km,
                // so measuring to the unrounded point could fail a good formula.
                const auto lat2 =
                    static_cast<float>(s.latitude + degrees * std::cos(azimuth * rad));
                // Meridians draw together towards the poles, so the eastward step is divided by
                // the cosine of the latitude. At 78.2 degrees that makes it almost five times as
                // large.
                const auto lon2 = static_cast<float>(
                    s.longitude + degrees * std::sin(azimuth * rad) / std::cos(lat2 * rad));
                const Geodesic truth = reference_inverse(s.latitude, s.longitude, lat2, lon2);
                const double ours = geoDistance(s.longitude, s.latitude, lon2, lat2);
                const double relative = (ours - truth.metres) / truth.metres;
                // The remainder takes the short way round: 359.9 against 0.1 counts as -0.2
                // degrees, not 359.8.
                const double bearing_error = std::remainder(
                    geoBearing(s.longitude, s.latitude, lon2, lat2) - truth.azimuth, 360.0);
                std::printf(
                    "%-9s %11.3f m, azimuth %3.0f: distance %+9.3f m (%+.5f %%), "
                    "bearing %+.4f deg\n",
                    s.name, truth.metres, azimuth, ours - truth.metres, relative * 100,
                    bearing_error);
                // This allows 0.1 m at 1 km and 100 m at 1000 km.
                EXPECT_LT(std::fabs(relative), 1e-4) << s.name << " " << km << " km " << azimuth;
                EXPECT_LT(std::fabs(bearing_error), 0.5)
                    << s.name << " " << km << " km " << azimuth;
            }
        }
    }
}

}  // namespace
}  // namespace tarvo::nav
