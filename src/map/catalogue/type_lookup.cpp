/*
 * Finds the style row for a type code and supplies a default where there is none. Polygons, lines
 * and points share one binary search, which needs each table sorted by first type; navaids index
 * their table directly. The functions that return a fill, pen, label or icon are built on these
 * finders.
 */
#include "map/catalogue/type_lookup.h"

#include <algorithm>
#include <iterator>

namespace tarvo::map {
namespace {

// A type matches the row whose first type equals it, or the row just below
// it when that row covers a range reaching the type. Row 0 takes no part.
template <class Row>
const Row* match_row(std::span<const Row> rows, std::uint16_t type) {
    if (rows.size() < 2) {
        return nullptr;
    }
    const auto body = rows.subspan(1);
    // The first row that starts above the type, so the row before it is the last that starts at or
    // below. With first types 1, 4 and 9, type 6 stops at 9 and the row of 4 is tested.
    const auto above =
        std::upper_bound(body.begin(), body.end(), type,
                         [](std::uint16_t t, const Row& row) { return t < row.first_type; });
    if (above == body.begin()) {
        return nullptr;
    }
    const Row& row = *std::prev(above);
    // A last type of 0 marks a row for a single type: 4 with last type 7 matches 6, 4 with last
    // type 0 matches only 4.
    if (row.first_type == type || (row.last_type != 0 && type <= row.last_type)) {
        return &row;
    }
    return nullptr;
}

constexpr bool is_navaid(std::uint16_t type) {
    return type >= k_first_navaid_type && type <= k_last_navaid_type;
}

}  // namespace

const PolygonStyle* find_polygon_style(std::uint16_t type) {
    return match_row(polygon_styles(), type);
}

const LineStyle* find_line_style(std::uint16_t type) {
    return match_row(line_styles(), type);
}

const PointStyle* find_point_style(std::uint16_t type) {
    return match_row(point_styles(), type);
}

const NavaidStyle* find_navaid_style(std::uint16_t type) {
    // The range is tested before the low byte is taken, since 0x1605 and 0x0105 both end in 5 and
    // only the first is a navaid.
    if (!is_navaid(type)) {
        return nullptr;
    }
    // The table is indexed by the low byte itself; row 0 is the fallback.
    const std::size_t low = type & 0xFF;
    const auto rows = navaid_styles();
    if (low == 0 || low >= rows.size()) {
        return nullptr;
    }
    return &rows[low];
}

BrushStyle polygon_fill(std::uint16_t type) {
    const PolygonStyle* row = find_polygon_style(type);
    if (row != nullptr && row->fill.present()) {
        return row->fill;
    }
    // Row 0 is read directly here, so the polygon table must have at least that row.
    return polygon_styles().front().fill;
}

LabelStyleId polygon_label_style(std::uint16_t type) {
    const PolygonStyle* row = find_polygon_style(type);
    return row != nullptr ? row->label : k_default_polygon_label;
}

PenStyle line_pen(std::uint16_t type) {
    const LineStyle* row = find_line_style(type);
    return row != nullptr ? row->pen : PenStyle{};
}

PenStyle line_overlay_pen(std::uint16_t type) {
    const LineStyle* row = find_line_style(type);
    return row != nullptr ? row->overlay_pen : PenStyle{};
}

LineLabelStyleId line_label_style_of(std::uint16_t type) {
    const LineStyle* row = find_line_style(type);
    return row != nullptr ? row->label : k_default_line_label;
}

IconId point_icon(std::uint16_t type) {
    // A navaid without a row gets no icon; the point table is not tried for it.
    if (is_navaid(type)) {
        const NavaidStyle* row = find_navaid_style(type);
        return row != nullptr ? row->icon : k_no_icon;
    }
    const PointStyle* row = find_point_style(type);
    return row != nullptr ? row->icon : k_no_icon;
}

LabelStyleId point_label_style(std::uint16_t type) {
    if (is_navaid(type)) {
        const NavaidStyle* row = find_navaid_style(type);
        return row != nullptr ? row->label : k_default_point_label;
    }
    const PointStyle* row = find_point_style(type);
    return row != nullptr ? row->label : k_default_point_label;
}

bool polygon_hidden(std::uint16_t type, bool garmin_source) {
    constexpr std::uint16_t k_definition_area = 0x4A;
    constexpr std::uint16_t k_background = 0x4B;
    if (type == k_definition_area || type == k_background) {
        return true;
    }
    return garmin_source && (type == 0x01 || type == 0x02);
}

}  // namespace tarvo::map
