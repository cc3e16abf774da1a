#pragma once

// Numbers and coordinates typed by the user, read from wide text.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvo::nav {

struct ParsedValue {
    float value = 0;
    std::size_t end = 0;  // index in the text where reading stopped
};

// Spaces, an optional sign, digits, optionally "." and more digits; at least
// one digit in all. Fractions are weighted by repeated multiplication by 0.1
// in single precision, as the values are stored.
std::optional<ParsedValue> parseNumber(std::u16string_view text, std::size_t from = 0);

// An optional hemisphere letter or sign (+ E N, - S W), degrees, and after a
// "°" or "*" minutes, after a "'" seconds, then an optional '"':
// N55°45'20.5", -37.5 and E37*30 are read; "55 45.3" reads as 55.
std::optional<ParsedValue> parseCoordinate(std::u16string_view text, std::size_t from = 0);

}  // namespace tarvo::nav
