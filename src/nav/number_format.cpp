/*
 * Turns numbers into display text in two stages: formatNumber picks the precision by magnitude,
 * and from 1000 up it rounds with round_half_up and passes the whole number to formatGrouped. The
 * ranges are tested before rounding, so 99.999 still gets two decimals and reads "100.00".
 */
#include "nav/number_format.h"

#include <cmath>
#include <limits>

#include "platform/format.h"

namespace tarvo::nav {

std::int64_t round_half_up(float x) {
    const float r = std::floor(x + 0.5f);
    // 2^63 is exactly representable; anything at or beyond it (and NaN) saturates.
    constexpr float k_limit = 9223372036854775808.0f;
    // Written as a negation because every comparison with NaN is false, which brings NaN in here
    // too.
    if (!(r < k_limit)) {
        return std::isnan(r) ? 0 : std::numeric_limits<std::int64_t>::max();
    }
    if (r < -k_limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(r);
}

std::u16string formatNumber(float x) {
    if (x >= 1.0f && x < 100.0f) {
        return platform::format(u"%0.2f", x);
    }
    if (x >= 100.0f && x < 1000.0f) {
        return platform::format(u"%0.1f", x);
    }
    if (x >= 1000.0f) {
        return formatGrouped(round_half_up(x));
    }
    if (x == 0.0f) {
        return u"0";
    }
    if (x < 1.0f && static_cast<double>(x) >= 0.1) {
        return platform::format(u"%0.3f", x);
    }
    // Negative numbers fail all the tests above, so -250 reads "-250.0000".
    return platform::format(u"%0.4f", x);
}

std::u16string formatGrouped(std::int64_t n) {
    if (n < 1000) {
        return platform::format(u"%d", n);
    }
    if (n < 1000000) {
        return platform::format(u"%d %03d", n / 1000, n % 1000);
    }
    // Saturated inputs must not overflow the rounding below.
    const std::int64_t rounded = n > std::numeric_limits<std::int64_t>::max() - 500
                                     ? std::numeric_limits<std::int64_t>::max()
                                     : n + 500;
    // For 1234567 the rounded value is 1235067, giving 1 million and 1235 - 1000 = 235: "1 235
    // 000".
    const std::int64_t millions = rounded / 1000000;
    return platform::format(u"%d %03d 000", millions, rounded / 1000 - millions * 1000);
}

}  // namespace tarvo::nav
