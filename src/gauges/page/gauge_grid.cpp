/*
 * Works out how many nominal cells fit a page, stretches them over it, and turns a page point back
 * into a slot number. The frames and the hit test use the same width less one, so a tap lands in
 * the cell drawn there.
 */
#include "gauges/page/gauge_grid.h"

#include <algorithm>

namespace tarvo::gauges {

namespace {

int fitting(int length, int cell_length, int most) {
    if (length <= 0 || cell_length <= 0) {
        return 0;
    }
    return std::min(most, length / cell_length);
}

}  // namespace

int gauge_slot_index(int column, int row) {
    // Column 1, row 3 gives slot 7; column 2, row 3 gives 19.
    const int index = column < 2 ? column + 2 * row : row + 8 * column;
    return std::clamp(index, 0, k_gauge_slots - 1);
}

GaugeGrid::GaugeGrid(int width, int height, int cell_width, int cell_height)
    : width_(static_cast<unsigned>(std::max(width, 0))),
      height_(static_cast<unsigned>(std::max(height, 0))),
      columns_(fitting(width, cell_width, k_max_gauge_columns)),
      rows_(fitting(height, cell_height, k_max_gauge_rows)) {}

// Needs a grid that is not empty, as it divides by the counts. Multiplying before dividing leaves
// no gaps: 200 pixels in two columns give 0 to 99 and 99 to 199.
platform::Rect GaugeGrid::cell(int column, int row) const {
    // The last pixel column is the right edge of the last frame.
    const unsigned span = width_ - 1;
    const auto c = static_cast<unsigned>(column);
    const auto r = static_cast<unsigned>(row);
    const auto cols = static_cast<unsigned>(columns_);
    const auto rows = static_cast<unsigned>(rows_);
    return {static_cast<int>(c * span / cols), static_cast<int>(r * height_ / rows),
            static_cast<int>((c + 1) * span / cols), static_cast<int>((r + 1) * height_ / rows)};
}

int GaugeGrid::cell_at(int x, int y) const {
    if (empty()) {
        return -1;
    }
    // Points left of or above the page count as its first column or row.
    const auto px = static_cast<unsigned>(std::max(x, 0));
    const auto py = static_cast<unsigned>(std::max(y, 0));
    const unsigned span = std::max(width_ - 1, 1u);
    // The cap catches the last pixel: 199 * 2 / 199 is 2, one past the last column.
    const int column =
        std::min(static_cast<int>(px * static_cast<unsigned>(columns_) / span), columns_ - 1);
    const int row =
        std::min(static_cast<int>(py * static_cast<unsigned>(rows_) / height_), rows_ - 1);
    return gauge_slot_index(column, row);
}

}  // namespace tarvo::gauges
