/*
 * Turns the power source's answer into a charging text or a percentage, and paints a battery
 * picture filled to match. Both draw and get_text go through read(), the one place where the
 * answer is interpreted, and nothing but the source pointer is kept between calls. External power
 * takes precedence in both: the text replaces the number and the picture is left out. draw paints
 * the picture first and then hands the gauge to draw_gauge_value.
 */
#include "gauges/catalogue/battery_gauge.h"

#include "gauges/catalogue/detail/gauge_text.h"
#include "gauges/gauge_drawing.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "ui/drawing/drawing_helpers.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::gauges {

namespace {

constexpr std::uint32_t k_text_charging = 2101;

// The battery picture in 96-dpi units, by cell size.
struct BatteryLayout {
    int margin;     // from the cell's right, top and bottom edges
    int width;      // of the body
    int cap_inset;  // of the cap from the body's sides
};

constexpr BatteryLayout k_small_battery{4, 10, 3};
constexpr BatteryLayout k_big_battery{10, 15, 4};

}  // namespace

BatteryGauge::Reading BatteryGauge::read() const {
    // A null source and a source without an answer end the same way: a default Reading, neither
    // charging nor with a percentage.
    const std::optional<platform::PowerStatus> status = source_ ? source_() : std::nullopt;
    Reading reading;
    if (status) {
        reading.charging = status->external_power;
        // A figure above 100 counts as no percentage. get_text then writes nothing, and draw shows
        // a silver body without a filling.
        reading.has_percent = status->battery_percent <= 100;
        reading.percent = status->battery_percent;
    }
    return reading;
}

void BatteryGauge::get_text(std::u16string& value, std::u16string& unit,
                            std::size_t capacity) const {
    const Reading reading = read();
    if (reading.charging) {
        detail::put_text(value, platform::load_string(k_text_charging), capacity);
    } else if (reading.has_percent) {
        detail::put_text(value, platform::format(u"%d", reading.percent), capacity);
        detail::put_text(unit, u"%", capacity);
    }
}

void BatteryGauge::draw(platform::DrawContext& dc, bool small, int left, int top) const {
    const Reading reading = read();
    if (!reading.charging) {
        const BatteryLayout& layout = small ? k_small_battery : k_big_battery;
        const CellSize cell = nominal_cell_size(small);
        const int sx = ui::screen_metrics().scale_x;
        const int sy = ui::screen_metrics().scale_y;
        const int m = layout.margin * sx;
        const int b = layout.width * sx;
        const int d = layout.cap_inset * sx;
        const ui::DrawingObjects& objects = ui::drawing_objects();

        const platform::Rect body{left + cell.width - b - m, top + m + 1, left + cell.width - m + 1,
                                  top + cell.height - m + 1};
        const platform::Pen old_pen = dc.select_pen(objects.pen_black);
        const platform::Brush old_brush =
            dc.select_brush(reading.has_percent ? objects.brush_white : objects.brush_silver);
        dc.rectangle(body);
        // The cap is a line just above the body, shortened by d at both ends.
        ui::draw_line(dc, body.left + d, body.top - sy, body.right - d, body.top - sy);

        if (reading.has_percent) {
            // The empty part is measured from the top, so the filled part
            // grows from the bottom with the charge.
            const unsigned inside = static_cast<unsigned>(cell.height - 2 * m - 4 * sy);
            // With 40 pixels inside and 25 percent left, empty is 40 * 75 / 100 = 30, so the
            // lowest 10 are filled. At 0 percent the filling's top meets its bottom edge. The
            // has_percent check matters here: a percentage over 100 would make the difference
            // negative and wrap it to a huge unsigned number.
            const unsigned empty = inside * static_cast<unsigned>(100 - reading.percent) / 100;
            dc.select_pen(objects.pen_blue);
            dc.select_brush(objects.brush_blue);
            dc.rectangle({body.left + 2 * sx, body.top + 2 * sy + static_cast<int>(empty),
                          body.right - 2 * sx, body.bottom - 2 * sy});
        }
        // These are the caller's pen and brush, saved at the first selection. The blue pair's
        // selection discards its results, which would only be this method's own objects.
        dc.select_pen(old_pen);
        dc.select_brush(old_brush);
    }
    draw_gauge_value(*this, dc, small, left, top);
}

}  // namespace tarvo::gauges
