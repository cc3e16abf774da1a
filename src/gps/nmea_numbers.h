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

// Decimal digits, no sign. Digits beyond 32 bits wrap (no receiver sends
// them; the wrap only keeps the arithmetic defined).
NumberRead<std::int32_t> readInt(const std::uint8_t* first, const std::uint8_t* end);
// Hexadecimal digits of either case.
NumberRead<std::uint32_t> readHex(const std::uint8_t* first, const std::uint8_t* end);
// Optional sign, integer digits, optional '.' and fraction digits, all in
// single precision: the integer part as v * 10 + d, the fraction as the sum
// of d * w with w starting at 0.1 and shrinking tenfold per digit.
NumberRead<float> readFloat(const std::uint8_t* first, const std::uint8_t* end);

}  // namespace tarvo::gps
