#pragma once

// The style of a map object by its type code: what the renderer draws an
// area, a line or a point with, and which label style its text gets.

#include <cstdint>

#include "map/catalogue/type_tables.h"

namespace tarvo::map {

// Types 0x1600 ... 0x1BFF are navaids, looked up by their low byte.
inline constexpr std::uint16_t k_first_navaid_type = 0x1600;
inline constexpr std::uint16_t k_last_navaid_type = 0x1BFF;

// The matched row, or null when the type has none (row 0 is never matched).
const PolygonStyle* find_polygon_style(std::uint16_t type);
const LineStyle* find_line_style(std::uint16_t type);
const PointStyle* find_point_style(std::uint16_t type);
const NavaidStyle* find_navaid_style(std::uint16_t type);

// The row's fill, or the red-and-white check of the "Unknown" row when the
// type has no row or its row no fill.
BrushStyle polygon_fill(std::uint16_t type);
LabelStyleId polygon_label_style(std::uint16_t type);

// No row means no pen: such lines are not drawn.
PenStyle line_pen(std::uint16_t type);
PenStyle line_overlay_pen(std::uint16_t type);
LineLabelStyleId line_label_style_of(std::uint16_t type);

// Navaids from their own table, other points from the point table.
IconId point_icon(std::uint16_t type);
LabelStyleId point_label_style(std::uint16_t type);

// Areas the renderer never draws (nor labels): background and definition
// area, and on maps converted from Garmin sources the urban areas 0x01 and 0x02.
bool polygon_hidden(std::uint16_t type, bool garmin_source);

}  // namespace tarvo::map
