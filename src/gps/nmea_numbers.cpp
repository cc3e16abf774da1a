/*
 * Reads a decimal number in two passes, whole digits and then fraction digits, and adds the two
 * sums at the end.
 */
#include "gps/nmea_numbers.h"

namespace tarvo::gps {

namespace {

bool is_digit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

NumberRead<float> readFloat(const std::uint8_t* first, const std::uint8_t* end) {
    const std::uint8_t* p = detail::skip_spaces(first, end);
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    bool any = false;
    float whole = 0.0f;
    for (; p < end && is_digit(*p); ++p) {
        whole = whole * 10.0f + static_cast<float>(*p - '0');
        any = true;
    }
    float fraction = 0.0f;
    if (p < end && *p == '.') {
        ++p;
        float weight = 0.1f;
        for (; p < end && is_digit(*p); ++p) {
            fraction += static_cast<float>(*p - '0') * weight;
            weight *= 0.1f;
            any = true;
        }
    }
    // Digits on either side of the point count, so ".5" gives 0.5 and "5." gives 5, while a lone
    // "-" or "." fails.
    if (!any) {
        return {};
    }
    const float value = whole + fraction;
    // The sign goes on last, so "-0.5" stays negative although its whole part is 0.
    return {true, negative ? -value : value};
}

}  // namespace tarvo::gps
