#pragma once

// Latitudes and longitudes in the user's position format: signed degrees,
// or a hemisphere letter followed by degrees, degrees and minutes, or
// degrees, minutes and seconds.

#include <string>

#include "nav/units.h"

namespace tarvo::nav {

std::u16string formatLatitude(float degrees, const Units& units = current_units());
std::u16string formatLongitude(float degrees, const Units& units = current_units());

}  // namespace tarvo::nav
