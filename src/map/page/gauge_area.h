#pragma once

// Where the map gauges sit on the page: a column at the right edge of a
// landscape page, a row along the bottom of a portrait one, cut into as many
// cells as fit (at most eight). The rest of the page is the map's usable
// area, which the drag preview and the scale bar keep clear of the gauges.

#include <vector>

#include "platform/draw/geometry.h"

namespace tarvo::map {

inline constexpr int k_map_gauge_slots = 8;
inline constexpr int k_gauge_column_width = 80;  // at scale 1
inline constexpr int k_gauge_row_height = 33;

struct GaugeArea {
    bool shown = false;      // "ShowMapGauges"
    bool landscape = false;  // width >= height
    platform::Rect strip;    // the column or the row; empty when not shown
    std::vector<platform::Rect> cells;
    platform::Rect usable;  // the page less the strip
    int page_width = 0;
    int page_height = 0;

    int cell_count() const { return static_cast<int>(cells.size()); }
    // The cell under a point of the strip as the context menu counts it, or
    // -1 when the point is not on a shown cell.
    int cell_at(int x, int y) const;
};

GaugeArea gauge_area(int width, int height, int scale_x, int scale_y, bool shown);

}  // namespace tarvo::map
