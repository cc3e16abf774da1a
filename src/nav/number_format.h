#pragma once

// Numbers as every value display writes them: the precision follows the
// magnitude, and large numbers are grouped in thousands with spaces.

#include <cstdint>
#include <string>

namespace tarvo::nav {

// "%0.2f" from 1 to 100, "%0.1f" to 1000, grouped whole numbers above,
// "0" for zero, "%0.3f" from 0.1 to 1 and "%0.4f" for everything smaller
// (negative numbers included).
std::u16string formatNumber(float x);

// "1 234"; millions are rounded to thousands and end in " 000".
std::u16string formatGrouped(std::int64_t n);

// floor(x + 0.5), the rounding used for every value shown, saturated at the
// range of the result instead of overflowing.
std::int64_t round_half_up(float x);

}  // namespace tarvo::nav
