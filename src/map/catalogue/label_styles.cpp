#include "map/catalogue/label_styles.h"

#include <array>

namespace tarvo::map {
namespace {

constexpr std::array<FontStyle, 5> k_fonts = {{
    {.face = "Tahoma", .height = 14, .weight = k_weight_normal, .quality = k_quality_cleartype},
    {.face = "Tahoma", .height = 12, .weight = k_weight_normal},
    {.face = "Tahoma", .height = 14, .weight = k_weight_bold},
    {.face = "Tahoma", .height = 16, .weight = k_weight_bold},
    {.face = "Tahoma", .height = 18, .weight = k_weight_bold},
}};

constexpr std::array<FontStyle, k_rotated_families> k_rotated_templates = {{
    {.face = "Century Gothic",
     .height = 16,
     .width = 5,
     .weight = k_weight_bold,
     .quality = k_quality_cleartype},
    {.face = "Tahoma", .height = 14, .weight = k_weight_normal, .quality = k_quality_cleartype},
}};

constexpr Rgb k_black = Rgb::hex(0x000000);
constexpr Rgb k_navy = Rgb::hex(0x000080);
constexpr Rgb k_cyan = Rgb::hex(0x00FFFF);
constexpr Rgb k_brown = Rgb::hex(0x895018);
constexpr Rgb k_grey = Rgb::hex(0x606060);

constexpr std::array<LabelStyle, 14> k_label_styles = {{
    {LabelFont::F1, k_black},  // S1, areas
    {LabelFont::F1, k_navy},   // S2, water
    {LabelFont::F1, k_navy},   // S3, rivers
    {LabelFont::F5, k_black},  // S4, the largest cities
    {LabelFont::F4, k_black},  // S5
    {LabelFont::F3, k_black},  // S6
    {LabelFont::F2, k_black},  // S7, settlements
    {LabelFont::F5, k_black},  // S8, big region names
    {LabelFont::F4, k_black},  // S9
    {LabelFont::F2, k_cyan},   // S10, depths
    {LabelFont::F2, k_brown},  // S11, elevations
    {LabelFont::F2, k_grey},   // S12, places and features
    {LabelFont::F2, k_grey},   // S13, points
    {LabelFont::F4, k_black},  // S14, stations
}};

constexpr std::array<LineLabelStyle, 8> k_line_label_styles = {{
    {RotatedFamily::A, k_black, false},             // L1
    {RotatedFamily::A, k_black, false},             // L2, roads
    {RotatedFamily::B, Rgb::hex(0x0000FF), false},  // L3, streams and rivers
    {RotatedFamily::B, Rgb::hex(0x00C864), false},  // L4, borders
    {RotatedFamily::B, k_brown, false},             // L5, land contours
    {RotatedFamily::B, k_cyan, false},              // L6, depth contours
    {RotatedFamily::A, k_black, true},              // L7, directed text
    {RotatedFamily::B, k_black, true},              // L8, small directed text
}};

}  // namespace

const FontStyle& label_font(LabelFont font) {
    return k_fonts[static_cast<std::size_t>(font)];
}

const FontStyle& rotated_font_template(RotatedFamily family) {
    return k_rotated_templates[static_cast<std::size_t>(family)];
}

const LabelStyle& label_style(LabelStyleId id) {
    return k_label_styles[static_cast<std::size_t>(id)];
}

const LineLabelStyle& line_label_style(LineLabelStyleId id) {
    return k_line_label_styles[static_cast<std::size_t>(id)];
}

}  // namespace tarvo::map
