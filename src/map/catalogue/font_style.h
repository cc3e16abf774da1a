#pragma once

// A label font as a plain value, in the terms the map's fonts were designed
// in: face, cell height and average width in pixels (0 = the face's own
// width), weight, rendering quality, escapement in tenths of a degree.

#include <cstdint>
#include <string_view>

namespace tarvo::map {

inline constexpr int k_weight_normal = 400;
inline constexpr int k_weight_bold = 700;
inline constexpr int k_quality_default = 0;
inline constexpr int k_quality_cleartype = 5;

struct FontStyle {
    std::string_view face;
    int height = 0;
    int width = 0;
    int weight = k_weight_normal;
    int quality = k_quality_default;
    int escapement = 0;   // tenths of a degree, counter-clockwise
    int orientation = 0;  // the same as the escapement for every label font
    int charset = 1;      // the default character set
    int pitch_and_family = 0x22;

    bool operator==(const FontStyle&) const = default;
};

// Heights follow the vertical scale factor and widths the horizontal one.
FontStyle scaled_font(const FontStyle& font, double scale_x, double scale_y);

}  // namespace tarvo::map
