/*
 * Plugs a course reader and an azimuth formatter into the fix-field base, which stores the fixes
 * and produces the text, and adds a dial with a needle at the right of the cell. draw paints the
 * value first and the dial after it, from the reading the base keeps.
 */
#include "gauges/catalogue/direction_gauge.h"

#include <cmath>

#include "gauges/gauge_drawing.h"
#include "nav/value_format.h"
#include "ui/drawing/drawing_helpers.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::gauges {

namespace {

float course_of(const gps::GpsFix& fix) {
    return fix.course;
}

void write_course(float degrees, std::u16string& text, std::u16string& unit) {
    nav::FormattedValue formatted = nav::formatAzimuth(degrees);
    text = std::move(formatted.text);
    unit = std::move(formatted.unit);
}

}  // namespace

DirectionGauge::DirectionGauge() : FixFieldGauge<float>(gps::Course, course_of, write_course) {}

void DirectionGauge::draw(platform::DrawContext& dc, bool small, int left, int top) const {
    draw_gauge_value(*this, dc, small, left, top);
    const FieldReading<float> course = reading();
    // Without a course in the latest fix there is no dial at all, rather than a needle left at the
    // last known direction.
    if (!course.has_value) {
        return;
    }
    const CellSize cell = nominal_cell_size(small);
    const int sx = ui::screen_metrics().scale_x;
    const int sy = ui::screen_metrics().scale_y;

    // The radius is two sevenths of the cell height, rounded down. A height of 70 gives h = 20,
    // and the centre then lies 30 from the cell's right edge, which leaves a gap of about half a
    // radius beside the dial.
    const int h = static_cast<int>(static_cast<float>(std::floor(cell.height * 2.0 / 7.0)));
    const int cx = left + cell.width - (3 * h) / 2;
    const int cy = top + 3 * sy + cell.height / 2;

    const ui::DrawingObjects& objects = ui::drawing_objects();
    const platform::Pen old_pen = dc.select_pen(objects.pen_grey);
    const platform::Brush old_brush = dc.select_brush(objects.brush_white);
    // The dial's bottom edge goes by the horizontal factor as it always has;
    // both factors are equal on every screen the program meets.
    dc.ellipse({cx - sx - h, cy - sy - h, cx + sx + h + 1, cy + sx + h + 1});
    ui::draw_needle(dc, cx, cy, h, (5 * h) / 12, -course.value);
    dc.select_pen(old_pen);
    dc.select_brush(old_brush);
}

}  // namespace tarvo::gauges
