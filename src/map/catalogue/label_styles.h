#pragma once

// The fonts of map labels and the label styles that pair them with a text
// colour: S1 ... S14 for points and areas, L1 ... L8 for lines (drawn with a
// font rotated along the line).

#include <cstdint>

#include "map/catalogue/font_style.h"
#include "map/catalogue/rgb.h"

namespace tarvo::map {

enum class LabelFont : std::uint8_t { F1, F2, F3, F4, F5 };

// The two families of rotated fonts: A for roads and railways, B for water,
// contours and borders.
enum class RotatedFamily : std::uint8_t { A, B };
inline constexpr int k_rotated_families = 2;

enum class LabelStyleId : std::uint8_t {
    S1,
    S2,
    S3,
    S4,
    S5,
    S6,
    S7,
    S8,
    S9,
    S10,
    S11,
    S12,
    S13,
    S14
};
enum class LineLabelStyleId : std::uint8_t { L1, L2, L3, L4, L5, L6, L7, L8 };

inline constexpr LabelStyleId k_default_polygon_label = LabelStyleId::S1;
inline constexpr LabelStyleId k_default_point_label = LabelStyleId::S13;
inline constexpr LineLabelStyleId k_default_line_label = LineLabelStyleId::L1;

struct LabelStyle {
    LabelFont font = LabelFont::F1;
    Rgb colour;
};

struct LineLabelStyle {
    RotatedFamily family = RotatedFamily::A;
    Rgb colour;
    bool directed = false;  // the text straddles the line instead of sitting on it
};

// Unscaled, as designed for a 96 dpi screen.
const FontStyle& label_font(LabelFont font);
const FontStyle& rotated_font_template(RotatedFamily family);

const LabelStyle& label_style(LabelStyleId id);
const LineLabelStyle& line_label_style(LineLabelStyleId id);

}  // namespace tarvo::map
