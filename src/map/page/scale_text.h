#pragma once

// The text under the scale bar: the bar value of the zoom step in the user's
// distance system with its unit name ("500 м", "1.2 км", "0.2 м.м").

#include <cstdint>
#include <string>

namespace tarvo::map {

inline constexpr std::uint32_t k_text_metres = 2400;
inline constexpr std::uint32_t k_text_feet = 2401;
inline constexpr std::uint32_t k_text_kilometres = 2402;
inline constexpr std::uint32_t k_text_nautical_miles = 2403;
inline constexpr std::uint32_t k_text_statute_miles = 2404;

// `distance_system` is "OptionDistanceUnit" (0 metric, 1 nautical, 2 statute).
std::u16string scale_text(int zoom_step, int distance_system);

}  // namespace tarvo::map
