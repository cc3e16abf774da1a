#include "gps/nmea_numbers.h"

namespace tarvo::gps {

namespace {

const std::uint8_t* skip_spaces(const std::uint8_t* p, const std::uint8_t* end) {
    while (p < end && *p == ' ') {
        ++p;
    }
    return p;
}

bool is_digit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

int hex_digit(std::uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

NumberRead<std::int32_t> readInt(const std::uint8_t* first, const std::uint8_t* end) {
    const std::uint8_t* p = skip_spaces(first, end);
    std::uint32_t value = 0;
    bool any = false;
    for (; p < end && is_digit(*p); ++p) {
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
        any = true;
    }
    if (!any) {
        return {};
    }
    return {true, static_cast<std::int32_t>(value)};
}

NumberRead<std::uint32_t> readHex(const std::uint8_t* first, const std::uint8_t* end) {
    const std::uint8_t* p = skip_spaces(first, end);
    std::uint32_t value = 0;
    bool any = false;
    for (; p < end; ++p) {
        const int d = hex_digit(*p);
        if (d < 0) {
            break;
        }
        value = value * 16u + static_cast<std::uint32_t>(d);
        any = true;
    }
    if (!any) {
        return {};
    }
    return {true, value};
}

NumberRead<float> readFloat(const std::uint8_t* first, const std::uint8_t* end) {
    const std::uint8_t* p = skip_spaces(first, end);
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
    if (!any) {
        return {};
    }
    const float value = whole + fraction;
    return {true, negative ? -value : value};
}

}  // namespace tarvo::gps
