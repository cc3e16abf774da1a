/*
 * Shows the altitude of the latest fix, with a trend arrow worked out from the last two. on_fix
 * updates the shared reading as a whole, and the drawing and text methods each work on a copy they
 * load from it.
 */
#include "gauges/catalogue/altitude_gauge.h"

#include "gauges/catalogue/detail/gauge_text.h"
#include "gauges/gauge_drawing.h"
#include "nav/value_format.h"

namespace tarvo::gauges {

void AltitudeGauge::on_fix(const gps::GpsFix& fix) {
    reading_.update([&fix](Reading& r) {
        // The old values must move to the prev fields before the new fix overwrites them.
        r.prev_valid = r.has_value && r.has_time;
        r.prev_altitude = r.altitude;
        r.prev_time = r.time;
        r.has_value = fix.has(gps::Altitude);
        r.altitude = fix.altitude;
        r.has_time = fix.has(gps::Time);
        r.time = fix.time;
    });
}

std::optional<float> AltitudeGauge::trend_rate() const {
    const Reading r = reading_.load();
    // Equal times are refused because the rate divides by their difference.
    if (!r.has_value || !r.has_time || !r.prev_valid || r.time == r.prev_time) {
        return std::nullopt;
    }
    const float climb = r.altitude - r.prev_altitude;
    // The factor 86400 turns a difference in days into seconds. A climb of 36 over one second
    // gives 10 here and about 3.33 after the last factor.
    const double rate = (static_cast<double>(climb) * (1 / 3.6)) / ((r.time - r.prev_time) * 86400);
    return static_cast<float>(rate) * (1.0f / 3);
}

void AltitudeGauge::draw(platform::DrawContext& dc, bool small, int left, int top) const {
    draw_gauge_value(*this, dc, small, left, top);
    if (const std::optional<float> rate = trend_rate()) {
        draw_trend_arrow(dc, small, left, top, *rate);
    }
}

void AltitudeGauge::get_text(std::u16string& value, std::u16string& unit,
                             std::size_t capacity) const {
    const Reading r = reading_.load();
    // Without an altitude both texts stay as the caller passed them.
    if (!r.has_value) {
        return;
    }
    const nav::FormattedValue formatted = nav::formatHeight(r.altitude, true, false);
    detail::put_text(value, formatted.text, capacity);
    detail::put_text(unit, formatted.unit, capacity);
}

}  // namespace tarvo::gauges
