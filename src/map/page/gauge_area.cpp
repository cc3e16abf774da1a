/*
 * Lays out the gauge strip with integer arithmetic and turns a point on it back into a cell index.
 * gauge_area builds the whole value from the page size and scales, and cell_at reads that value
 * alone, so an area must be built again after the page changes. With gauges hidden there are no
 * cells and the whole page is usable.
 */
#include "map/page/gauge_area.h"

#include <algorithm>

namespace tarvo::map {

int GaugeArea::cell_at(int x, int y) const {
    const int n = cell_count();
    if (n == 0) {
        return -1;
    }
    const bool on_strip = landscape ? x > strip.left : y > strip.top;
    if (!on_strip) {
        return -1;
    }
    // The layout's division run backwards: on a landscape page 240 high with 7 cells, y = 100
    // gives 700 / 240 = 2, the cell from 68 to 102.
    const int index =
        landscape ? n * y / std::max(page_height, 1) : n * x / std::max(page_width, 1);
    // A slot beyond the shown cells has no gauge on screen to act on.
    return index >= 0 && index < n ? index : -1;
}

GaugeArea gauge_area(int width, int height, int scale_x, int scale_y, bool shown) {
    GaugeArea area;
    area.shown = shown;
    area.landscape = width >= height;
    area.usable = {0, 0, width, height};
    area.page_width = width;
    area.page_height = height;
    if (!shown) {
        return area;
    }
    // Both scales must be at least 1, as the row height and column width are divisors below.
    const int column = k_gauge_column_width * scale_x;
    const int row = k_gauge_row_height * scale_y;
    if (area.landscape) {
        const int n = std::clamp(height / row, 0, k_map_gauge_slots);
        area.strip = {width - column, 0, width, height};
        for (int i = 0; i < n; ++i) {
            area.cells.push_back({width - column, i * height / n, width, (i + 1) * height / n});
        }
        area.usable.right = width - column;
    } else {
        const int n = std::clamp(width / column, 0, k_map_gauge_slots);
        area.strip = {0, height - row, width, height};
        for (int i = 0; i < n; ++i) {
            // The cells share width - 1 pixels: a width of 240 with 3 cells puts the edges at 0,
            // 79, 159 and 239.
            area.cells.push_back(
                {i * (width - 1) / n, height - row, (i + 1) * (width - 1) / n, height});
        }
        area.usable.bottom = height - row;
    }
    return area;
}

}  // namespace tarvo::map
