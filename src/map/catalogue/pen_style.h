#pragma once

// A pen of the line table as a plain value: style, width and colour. The
// drawing layer makes the real pen from it once per map page.

#include <cstdint>

#include "map/catalogue/rgb.h"

namespace tarvo::map {

enum class PenKind : std::uint8_t { none, solid, dash };

struct PenStyle {
    PenKind kind = PenKind::none;
    std::uint8_t width = 0;        // on a normal-density screen
    std::uint8_t dense_width = 0;  // when the horizontal scale factor is not 1
    Rgb colour;

    constexpr bool present() const { return kind != PenKind::none; }
    // Widths are chosen, not multiplied: a 4 px highway becomes 8 px, a 2 px
    // one 6 px, as the table says.
    constexpr int width_for(double scale_x) const { return scale_x == 1.0 ? width : dense_width; }

    bool operator==(const PenStyle&) const = default;
};

}  // namespace tarvo::map
