/*
 * Pins down the edge cases of the small numeric helpers: rounding direction, overflow, zero
 * divisors and the error of the fast trigonometry. Results that must be exact are compared for
 * equality, table lookups against the standard library within a tolerance.
 */
#include "util/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace tarvo::util {
namespace {

constexpr float k_pi = std::numbers::pi_v<float>;

TEST(FloorToInt, RoundsDownInBothPrecisions) {
    EXPECT_EQ(floor_to_int(2.7f), 2);
    EXPECT_EQ(floor_to_int(-2.2f), -3);
    EXPECT_EQ(floor_to_int(-0.5 + 0.5), 0);
    EXPECT_EQ(floor_to_int(2.5 + 0.5), 3);
    EXPECT_EQ(floor_to_int(-2.5 + 0.5), -2);  // half up, not away from zero
    // Values outside the int range stop at its nearest end, and NaN gives 0; a plain cast would be
    // undefined for them.
    EXPECT_EQ(floor_to_int(1e30), INT32_MAX);
    EXPECT_EQ(floor_to_int(-1e30f), INT32_MIN);
    EXPECT_EQ(floor_to_int(std::nan("")), 0);
}

TEST(BitWidth, CountsUpToTheHighestSetBit) {
    const std::pair<std::uint32_t, int> cases[] = {{0, 0},   {1, 1},   {2, 2},           {3, 2},
                                                   {255, 8}, {256, 9}, {0xFFFFFFFFu, 32}};
    for (const auto& [value, width] : cases) {
        EXPECT_EQ(bit_width(value), width) << value;
    }
}

TEST(Isqrt, IsTheFloorOfTheSquareRoot) {
    // The largest input is 65536 squared less one, so its root is still 65535.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 1}, {15, 3}, {16, 4}, {17, 4}, {65535u * 65535u, 65535}, {0xFFFFFFFFu, 65535}};
    for (const auto& [value, root] : cases) {
        EXPECT_EQ(isqrt(value), root) << value;
    }
}

TEST(FastSine, UsesTheTableOfWholeDegrees) {
    EXPECT_EQ(fast_sin(k_pi / 6), 0.5f);
    EXPECT_EQ(fast_cos(0), 1.0f);
    EXPECT_EQ(fast_sin(0), 0.0f);
    EXPECT_EQ(fast_cos(k_pi), -1.0f);
    EXPECT_EQ(fast_sin(-k_pi / 2), -1.0f);
    // Outside (-2 pi, 2 pi) the library sine answers.
    EXPECT_EQ(fast_sin(7.0f), static_cast<float>(std::sin(7.0)));
    EXPECT_EQ(fast_cos(-7.0f), static_cast<float>(std::cos(-7.0)));
    // Within half a degree everywhere inside the table range.
    for (float a = -6.2f; a < 6.2f; a += 0.01f) {
        // Half a degree is 0.00873 radians and the sine's slope is at most 1, so the nearest table
        // entry is off by less than 0.0088.
        EXPECT_NEAR(fast_sin(a), std::sin(a), 0.0088) << a;
        EXPECT_NEAR(fast_cos(a), std::cos(a), 0.0088) << a;
    }
}

TEST(FastArctangent, FollowsTheQuadrantsOfTheQuotient) {
    EXPECT_FLOAT_EQ(fast_atan(1, 1), k_pi / 4);
    // A zero divisor gives a quarter turn with the sign of the first argument.
    EXPECT_EQ(fast_atan(-3, 0), -k_pi / 2);
    EXPECT_EQ(fast_atan(3, 0), k_pi / 2);
    // Unlike atan2, which would give pi here, the result stays within a quarter turn of zero.
    EXPECT_EQ(fast_atan(0, -5), 0.0f);
    EXPECT_NEAR(fast_atan(1, -1), -k_pi / 4, 1e-6);  // b < 0 turns the sign of a
    EXPECT_NEAR(fast_atan(-1, 2), std::atan(-0.5), 0.005);
    EXPECT_NEAR(fast_atan(5, 1), std::atan(5.0), 0.005);
}

TEST(MulDiv, KeepsTheProductInSixtyFourBits) {
    // The product, 6000000000, does not fit in 32 bits, though the quotient does.
    EXPECT_EQ(mul_div(2000000000, 3, 4), 1500000000);
    EXPECT_EQ(mul_div(-7, 3, 2), -10);  // toward zero
    EXPECT_EQ(mul_div(7, 3, -2), -10);
    // A zero divisor is answered with -1 rather than a division.
    EXPECT_EQ(mul_div(5, 5, 0), -1);
}

}  // namespace
}  // namespace tarvo::util
