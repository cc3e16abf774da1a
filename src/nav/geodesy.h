#pragma once

// Distance and initial bearing between two positions on the WGS84
// ellipsoid. Positions are single-precision degrees, longitude first (east
// and north positive); the work is done in double precision.
//
// The distance is the straight chord between the two earth-centred points
// turned into an arc on a sphere of the first point's radius of curvature:
// fast and close to the geodesic for the distances a waypoint list shows.

namespace tarvo::nav {

// Metres.
float geoDistance(float longitude1, float latitude1, float longitude2, float latitude2);

// Degrees in [0, 360), clockwise from true north, from point 1 towards point 2.
float geoBearing(float longitude1, float latitude1, float longitude2, float latitude2);

}  // namespace tarvo::nav
