#pragma once

// Small numeric helpers of the program's integer arithmetic (the map, its
// drawing and the pages): rounding, bit widths, an integer square root, table
// sine, cosine and arctangent that are cheap on a processor without
// floating-point hardware, and the 64-bit product quotient.

#include <bit>
#include <cstdint>

namespace tarvo::util {

// Largest integer not above the value. Adding 0.5 first rounds half up, which
// is how the program rounds everywhere.
int floor_to_int(float value);
int floor_to_int(double value);

// 0 for 0, else the index of the highest set bit plus one.
constexpr int bit_width(std::uint32_t value) {
    return static_cast<int>(std::bit_width(value));
}

// Floor of the square root, bit by bit, without floating point.
std::uint32_t isqrt(std::uint32_t value);

// Radians in, single precision out; a table of whole degrees inside
// (-2 pi, 2 pi), the library functions outside.
float fast_sin(float radians);
float fast_cos(float radians);

// About arctan(a / b), in -pi/2 ... pi/2, from a table of hundredths.
float fast_atan(float a, float b);

// a * b / c with a 64-bit intermediate, truncated toward zero; -1 when c is 0.
std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c);

}  // namespace tarvo::util
