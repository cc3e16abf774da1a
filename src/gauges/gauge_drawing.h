#pragma once

// What every gauge cell is drawn with: its frame and caption, the default
// value-and-unit drawing with its fonts, and the trend arrow. Positions
// inside a cell are in 96-dpi units from its top-left corner, scaled by the
// screen's factors; a page may stretch a cell, but a gauge always draws in
// the nominal size.

#include "platform/draw/brush.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/font.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::gauges {

class Gauge;
struct GaugeType;

struct CellSize {
    int width = 0;
    int height = 0;
};

// 80 × 33 (small) or 120 × 52 (big), times the screen's scale factors.
CellSize nominal_cell_size(bool small);

// The fonts of one cell size (face "Tahoma").
struct GaugeFonts {
    platform::Font caption;
    platform::Font value;
    platform::Font reduced_value;
    platform::Font unit;
};

struct GaugeDrawingObjects {
    GaugeFonts small;
    GaugeFonts big;
    platform::Brush light_grey;  // the background of every other row of cells
};

// Start-up, once the screen is known; shutdown.
void create_gauge_drawing_objects(const ui::ScreenMetrics& metrics = ui::screen_metrics());
void delete_gauge_drawing_objects();
const GaugeDrawingObjects& gauge_drawing_objects();

// One cell: its frame on a white or light-grey ground, then, with a type,
// its caption and its gauge's drawing. No type: an empty frame.
void draw_gauge_cell(platform::DrawContext& dc, bool small, int left, int top, int width,
                     int height, const GaugeType* type, bool white);

// The value (or "-") and the unit, the value in the reduced font when it
// does not fit beside the unit.
void draw_gauge_value(const Gauge& gauge, platform::DrawContext& dc, bool small, int left, int top);

// The climb (green, tip up) or descent (blue, tip down) arrow at the cell's
// right, its length growing with the rate.
void draw_trend_arrow(platform::DrawContext& dc, bool small, int left, int top, float rate);

}  // namespace tarvo::gauges
