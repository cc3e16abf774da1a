#include "nav/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvo::nav {
namespace {

struct Point {
    float longitude;
    float latitude;
};

TEST(GeoBearing, CardinalDirectionsPolesAndIdenticalPoints) {
    struct Case {
        Point from;
        Point to;
        float bearing;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, 0.0f},
        {{37.6f, 55.75f}, {37.6f, 55.75f}, 0.0f},
        {{0, 0}, {1, 0}, 90.0f},
        {{0, 0}, {0, 1}, 0.0f},
        {{0, 1}, {0, 0}, 180.0f},
        {{0, 0}, {-1, 0}, 270.0f},
        {{10, 90}, {20, 45}, 180.0f},
        {{10, 90}, {-170, 89}, 180.0f},  // from the pole, even "across" it
        {{10, -90}, {20, 45}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(geoBearing(c.from.longitude, c.from.latitude, c.to.longitude, c.to.latitude),
                    c.bearing, 1e-4)
            << c.from.longitude << "," << c.from.latitude << " -> " << c.to.longitude << ","
            << c.to.latitude;
    }
}

TEST(GeoBearing, StaysBelow360JustWestOfNorth) {
    // A target a hair west of due north gives a tiny negative angle, which
    // in single precision would round up to exactly 360.
    for (float lon : {-1e-5f, -1e-6f, -1e-7f, -1e-9f, -1e-20f}) {
        const float b = geoBearing(0.0f, 0.0f, lon, 10.0f);
        EXPECT_GE(b, 0.0f) << lon;
        EXPECT_LT(b, 360.0f) << lon;
    }
}

TEST(GeoDistance, OneDegreeOfTheEquatorAndIdenticalPoints) {
    EXPECT_EQ(geoDistance(37.6f, 55.75f, 37.6f, 55.75f), 0.0f);
    EXPECT_NEAR(geoDistance(0, 0, 1, 0), 111319.5f, 1.0f);
    EXPECT_NEAR(geoDistance(1, 0, 0, 0), 111319.5f, 1.0f);
}

TEST(GeoDistance, SymmetricEnoughAndFiniteEverywhere) {
    // The arc is taken on the first point's sphere, so the two directions
    // differ slightly; antipodes must not turn into NaN.
    const float ab = geoDistance(37.6f, 55.75f, 30.3f, 59.95f);
    const float ba = geoDistance(30.3f, 59.95f, 37.6f, 55.75f);
    EXPECT_NEAR(ab, ba, ab * 2e-3f);
    for (const Point& p : {Point{0, 0}, Point{90, 0}, Point{0, 90}, Point{45, 45}}) {
        const float d = geoDistance(p.longitude, p.latitude, p.longitude + 180.0f, -p.latitude);
        EXPECT_TRUE(std::isfinite(d)) << p.longitude << "," << p.latitude;
        EXPECT_GT(d, 1.8e7f) << p.longitude << "," << p.latitude;
    }
}

TEST(GeoDistance, CloseToTheGeodesicOfAWellKnownSurveyLine) {
    // Flinders Peak to Buninyong (Victoria, Australia), the classic test line
    // of the inverse geodesic problem: 54 972.271 m, initial azimuth
    // 306°52'05.37". The chord on a sphere and the spherical bearing come
    // within a few metres and a few hundredths of a degree.
    const float lat1 = -(37.0f + 57.0f / 60 + 3.72030f / 3600);
    const float lon1 = 144.0f + 25.0f / 60 + 29.52440f / 3600;
    const float lat2 = -(37.0f + 39.0f / 60 + 10.15610f / 3600);
    const float lon2 = 143.0f + 55.0f / 60 + 35.38390f / 3600;
    EXPECT_NEAR(geoDistance(lon1, lat1, lon2, lat2), 54972.271f, 60.0f);
    EXPECT_NEAR(geoBearing(lon1, lat1, lon2, lat2), 306.0f + 52.0f / 60 + 5.37f / 3600, 0.2f);
}

}  // namespace
}  // namespace tarvo::nav
