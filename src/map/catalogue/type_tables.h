#pragma once

// The four tables of map object types, compiled in and sorted by type code.
// Row 0 of each is the fallback "Unknown" row that no lookup matches; a row
// whose last type is not 0 covers first ... last.

#include <cstdint>
#include <span>
#include <string_view>

#include "map/catalogue/brush_style.h"
#include "map/catalogue/label_styles.h"
#include "map/catalogue/pen_style.h"

namespace tarvo::map {

// Icon numbers name symbols of the program's icon set; 0 is no symbol.
using IconId = std::uint16_t;
inline constexpr IconId k_no_icon = 0;

struct PolygonStyle {
    std::uint16_t first_type = 0;
    std::uint16_t last_type = 0;
    std::string_view name;
    BrushStyle fill;
    LabelStyleId label = k_default_polygon_label;
};

struct LineStyle {
    std::uint16_t first_type = 0;
    std::uint16_t last_type = 0;
    std::string_view name;
    PenStyle pen;
    PenStyle overlay_pen;
    LineLabelStyleId label = k_default_line_label;
};

struct PointStyle {
    std::uint16_t first_type = 0;
    std::uint16_t last_type = 0;
    std::string_view name;
    IconId icon = k_no_icon;
    LabelStyleId label = k_default_point_label;
};

// Navaids 0x1600 ... 0x1BFF are indexed by the low byte of their type; the
// row's first type is that byte.
struct NavaidStyle {
    std::uint16_t first_type = 0;
    std::string_view name;
    IconId icon = k_no_icon;
    LabelStyleId label = k_default_point_label;
};

std::span<const PolygonStyle> polygon_styles();
std::span<const LineStyle> line_styles();
std::span<const PointStyle> point_styles();
std::span<const NavaidStyle> navaid_styles();

}  // namespace tarvo::map
