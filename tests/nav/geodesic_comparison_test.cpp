// How far the distance formula of the waypoint list is from the true
// geodesic on WGS84, at the distances a user meets. The figures are printed
// for the record; the bounds only guard against a broken formula.

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstdio>

#include "nav/geodesy.h"

namespace tarvo::nav {
namespace {

TEST(GeodesicComparison, ChordToArcAgainstTheGeodesic) {
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    struct Start {
        const char* name;
        double latitude, longitude;
    };
    const Start starts[] = {
        {"equator", 0.0, 10.0}, {"Moscow", 55.75, 37.62}, {"high north", 78.2, 15.6}};
    const double lengths_km[] = {1, 10, 100, 1000};
    const double azimuths[] = {0, 45, 90};
    for (const Start& s : starts) {
        for (double km : lengths_km) {
            for (double azimuth : azimuths) {
                double lat2 = 0, lon2 = 0;
                wgs84.Direct(s.latitude, s.longitude, azimuth, km * 1000.0, lat2, lon2);
                // Compare with the geodesic between the single-precision inputs.
                const auto f_lat1 = static_cast<float>(s.latitude);
                const auto f_lon1 = static_cast<float>(s.longitude);
                const auto f_lat2 = static_cast<float>(lat2);
                const auto f_lon2 = static_cast<float>(lon2);
                double truth = 0, azi1 = 0, azi2 = 0;
                wgs84.Inverse(f_lat1, f_lon1, f_lat2, f_lon2, truth, azi1, azi2);
                const double ours = geoDistance(f_lon1, f_lat1, f_lon2, f_lat2);
                const double relative = (ours - truth) / truth;
                double bearing_error =
                    geoBearing(f_lon1, f_lat1, f_lon2, f_lat2) - (azi1 < 0 ? azi1 + 360.0 : azi1);
                bearing_error = std::remainder(bearing_error, 360.0);
                std::printf("%-10s %5.0f km az %3.0f: %+10.3f m (%+.5f %%), bearing %+.4f deg\n",
                            s.name, km, azimuth, ours - truth, relative * 100, bearing_error);
                EXPECT_LT(std::fabs(relative), 0.01) << s.name << " " << km << " km " << azimuth;
            }
        }
    }
}

}  // namespace
}  // namespace tarvo::nav
