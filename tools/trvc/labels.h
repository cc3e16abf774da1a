#pragma once

// Label symbols from OpenStreetMap names: the text itself, plus the markers
// that let the map shorten a street name in overview scales and show the
// height of a summit in the user's units.

#include <optional>
#include <string>
#include <string_view>

namespace tarvo::trvc {

inline constexpr char16_t k_drop_before = 0x1E;  // lines: overview drops the text so far
inline constexpr char16_t k_end_here = 0x1F;     // lines: overview ends here; summits: height

// "улица Ленина" → "улица␞Ленина", "Огородный проезд" → "Огородный␟проезд":
// a detailed view reads the name unchanged, an overview only its proper part.
std::u16string street_label(std::u16string_view name);

// "Pic X" and 2942 m → "Pic X␟2942"; without a name just the digits.
std::u16string summit_label(std::u16string_view name, long metres);

// Parses an OpenStreetMap height ("2942", "2942.5", "2942 m"); none when it is no number.
std::optional<double> parse_metres(std::string_view text);

}  // namespace tarvo::trvc
