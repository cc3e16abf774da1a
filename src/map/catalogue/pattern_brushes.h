#pragma once

// The seven 16 x 16 pattern brushes of the area fills, as data: each is two
// colours of the standard 16-colour palette and one row of 16 bits per pixel
// row, the most significant bit being the leftmost pixel (set = foreground).

#include <array>
#include <cstdint>
#include <span>

#include "map/catalogue/rgb.h"

namespace tarvo::map {

inline constexpr int k_pattern_size = 16;

struct PatternBrush {
    std::uint16_t id = 0;
    Rgb background;
    Rgb foreground;
    std::array<std::uint16_t, k_pattern_size> rows{};

    constexpr bool is_foreground(int x, int y) const {
        return (rows[static_cast<std::size_t>(y)] >> (k_pattern_size - 1 - x)) & 1u;
    }
    constexpr Rgb pixel(int x, int y) const {
        return is_foreground(x, y) ? foreground : background;
    }
};

std::span<const PatternBrush> pattern_brushes();

// Null for an id that is not a pattern brush.
const PatternBrush* find_pattern_brush(std::uint16_t id);

}  // namespace tarvo::map
