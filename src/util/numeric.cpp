/*
 * Rounding, an integer root, table trigonometry and a wide product quotient. The trigonometric
 * functions fold their argument into the span of a table, pick the nearest entry by adding 0.5
 * before floor_to_int, and restore the sign. The tables are built on first use and only read
 * afterwards.
 */
#include "util/numeric.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarvo::util {

namespace {

constexpr double k_pi = std::numbers::pi;

// Both ends, 0 and 90 degrees, are entries, hence 91 of them.
const std::array<float, 91>& sine_table() {
    static const std::array<float, 91> table = [] {
        std::array<float, 91> t{};
        for (int k = 0; k <= 90; ++k) {
            t[k] = static_cast<float>(std::sin(k * k_pi / 180.0));
        }
        return t;
    }();
    return table;
}

const std::array<float, 101>& atan_table() {
    static const std::array<float, 101> table = [] {
        std::array<float, 101> t{};
        for (int k = 0; k <= 100; ++k) {
            t[k] = static_cast<float>(std::atan(k / 100.0));
        }
        return t;
    }();
    return table;
}

constexpr float k_two_pi = static_cast<float>(2 * k_pi);
constexpr float k_half_pi = static_cast<float>(k_pi / 2);

bool inside_table_range(float radians) {
    return radians > -k_two_pi && radians < k_two_pi;
}

}  // namespace

// Values beyond the int range saturate (and NaN gives 0) instead of being
// undefined, so that garbage coordinates cannot crash a conversion.
int floor_to_int(double value) {
    const double floored = std::floor(value);
    // Only NaN differs from itself. It passes both range checks below, so it has to be caught
    // before the cast.
    if (!(floored == floored)) {
        return 0;
    }
    if (floored <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (floored >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(floored);
}

int floor_to_int(float value) {
    return floor_to_int(static_cast<double>(value));
}

std::uint32_t isqrt(std::uint32_t value) {
    std::uint32_t root = 0;
    // The root of a 32-bit value fits 16 bits, so trial * trial cannot overflow. For 10, bits 8
    // and 4 are refused (64, 16), 2 and then 3 are kept (4, 9).
    for (int bit = 15; bit >= 0; --bit) {
        const std::uint32_t trial = root | (1u << bit);
        if (trial * trial <= value) {
            root = trial;
        }
    }
    return root;
}

float fast_sin(float radians) {
    if (!inside_table_range(radians)) {
        return static_cast<float>(std::sin(static_cast<double>(radians)));
    }
    // q counts quarter turns. 210 degrees gives 2.33, folds to 1.67 with a minus, then to 0.33:
    // entry 30, result -0.5.
    float q = std::fabs(radians) / k_half_pi;
    float sign = 1.0f;
    if (q > 2.0f) {
        q = 4.0f - q;
        sign = -1.0f;
    }
    if (q > 1.0f) {
        q = 2.0f - q;
    }
    const float r = sign * sine_table()[floor_to_int(q * 90.0f + 0.5f)];
    return radians < 0 ? -r : r;
}

float fast_cos(float radians) {
    if (!inside_table_range(radians)) {
        return static_cast<float>(std::cos(static_cast<double>(radians)));
    }
    // Cosine is even, so neither the input's sign nor the fold at a half turn changes the result's
    // sign. 120 degrees gives q = 1.33, folds to 0.67 with a minus and reads entry 30: -0.5.
    float q = std::fabs(radians) / k_half_pi;
    if (q > 2.0f) {
        q = 4.0f - q;
    }
    float sign = 1.0f;
    if (q > 1.0f) {
        q = 2.0f - q;
        sign = -1.0f;
    }
    return sign * sine_table()[floor_to_int((1.0f - q) * 90.0f + 0.5f)];
}

float fast_atan(float a, float b) {
    if (a == 0) {
        return 0;
    }
    if (b == 0) {
        return a < 0 ? -k_half_pi : k_half_pi;
    }
    // Only the quotient's sign counts: 1 and -1 give -pi/4, not an angle in another quadrant.
    if (b < 0) {
        a = -a;
    }
    const float c = std::fabs(a);
    const float d = std::fabs(b);
    // Dividing the smaller by the larger keeps the index within 0 to 100; steep angles use pi/2
    // minus the arctangent of the inverse.
    const float e = c < d ? atan_table()[floor_to_int(c / d * 100.0f + 0.5f)]
                          : k_half_pi - atan_table()[floor_to_int(d / c * 100.0f + 0.5f)];
    return a < 0 ? -e : e;
}

std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Truncates toward zero like the platform's own; a quotient that does not
    // fit wraps as it would there.
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(product / c));
}

}  // namespace tarvo::util
