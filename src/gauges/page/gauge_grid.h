#pragma once

// The grid of the gauges page: as many nominal cells as fit the page (at most
// 4 columns of 8 rows), stretched to fill it, and the slot each cell shows.
// Slots 0 … 15 alternate across the first two columns so that a narrow page
// still shows the first sixteen; the third and fourth columns hold 16 … 23
// and 24 … 31.

#include "platform/draw/geometry.h"

namespace tarvo::gauges {

inline constexpr int k_gauge_slots = 32;
inline constexpr int k_max_gauge_columns = 4;
inline constexpr int k_max_gauge_rows = 8;

// The slot of the cell in column (0 … 3) and row (0 … 7).
int gauge_slot_index(int column, int row);

class GaugeGrid {
  public:
    // A page of width × height pixels cut into nominal cells of cell_width ×
    // cell_height.
    GaugeGrid(int width, int height, int cell_width, int cell_height);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool empty() const { return columns_ == 0 || rows_ == 0; }

    // The cell's frame: its right and bottom are the next cell's left and top.
    platform::Rect cell(int column, int row) const;

    // The slot under a page point, 0 … 31; -1 on a page too small for a
    // cell.
    int cell_at(int x, int y) const;

  private:
    unsigned width_ = 0;
    unsigned height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
};

}  // namespace tarvo::gauges
