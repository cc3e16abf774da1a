#pragma once

// The fill of an area type as a plain value.

#include <cstdint>

#include "map/catalogue/rgb.h"

namespace tarvo::map {

enum class BrushKind : std::uint8_t {
    none,     // the area is not filled (and not drawn)
    solid,    // a brush of its own in the colour
    shared,   // the shared solid brush of that colour (black, dark grey)
    pattern,  // one of the 16 x 16 pattern brushes
};

struct BrushStyle {
    BrushKind kind = BrushKind::none;
    Rgb colour;                 // solid and shared
    std::uint16_t pattern = 0;  // pattern id, 102 ... 108

    constexpr bool present() const { return kind != BrushKind::none; }

    bool operator==(const BrushStyle&) const = default;
};

}  // namespace tarvo::map
