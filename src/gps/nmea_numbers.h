#pragma once

// The parser's own number readers over a byte range [first, end): no locale,
// no exponent, no allocation. Each skips leading spaces and stops at the
// first byte that does not belong to the number; it succeeds when at least
// one digit was read, and gives 0 otherwise.

#include <cstdint>

namespace tarvo::gps {

template <typename T>
struct NumberRead {
    bool ok = false;
    T value = 0;
};

namespace detail {

inline const std::uint8_t* skip_spaces(const std::uint8_t* p, const std::uint8_t* end) {
    while (p < end && *p == ' ') {
        ++p;
    }
    return p;
}

}  // namespace detail

// The value of a hexadecimal digit of either case; -1 for any other byte.
inline int hex_digit_value(std::uint8_t c) {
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

// The integer readers are inline: the parser reads a few of them in every
// sentence, each of a few digits, where a call would cost as much as the
// reading.

// Decimal digits, no sign. Digits beyond 32 bits wrap (no receiver sends
// them; the wrap only keeps the arithmetic defined).
inline NumberRead<std::int32_t> readInt(const std::uint8_t* first, const std::uint8_t* end) {
    const std::uint8_t* p = detail::skip_spaces(first, end);
    std::uint32_t value = 0;
    bool any = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
        any = true;
    }
    if (!any) {
        return {};
    }
    return {true, static_cast<std::int32_t>(value)};
}

// Hexadecimal digits of either case.
inline NumberRead<std::uint32_t> readHex(const std::uint8_t* first, const std::uint8_t* end) {
    const std::uint8_t* p = detail::skip_spaces(first, end);
    std::uint32_t value = 0;
    bool any = false;
    for (; p < end; ++p) {
        const int d = hex_digit_value(*p);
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

// Optional sign, integer digits, optional '.' and fraction digits, all in
// single precision: the integer part as v * 10 + d, the fraction as the sum
// of d * w with w starting at 0.1 and shrinking tenfold per digit.
NumberRead<float> readFloat(const std::uint8_t* first, const std::uint8_t* end);

}  // namespace tarvo::gps
