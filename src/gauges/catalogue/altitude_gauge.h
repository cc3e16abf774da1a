#pragma once

// "elev": the altitude, and an arrow beside it for the climb or descent
// since the previous fix.

#include <optional>

#include "gauges/catalogue/detail/handover.h"
#include "gauges/gauge.h"

namespace tarvo::gauges {

class AltitudeGauge final : public Gauge {
  public:
    void on_fix(const gps::GpsFix& fix) override;
    void draw(platform::DrawContext& dc, bool small, int left, int top) const override;
    void get_text(std::u16string& value, std::u16string& unit, std::size_t capacity) const override;

    // The rate the arrow shows (the climb in m/s divided by 10.8); nothing
    // until two fixes with altitude and distinct times came in.
    std::optional<float> trend_rate() const;

  private:
    struct Reading {
        bool has_value = false;
        float altitude = 0;
        bool has_time = false;
        double time = 0;
        bool prev_valid = false;
        float prev_altitude = 0;
        double prev_time = 0;
    };
    detail::Handover<Reading> reading_;
};

}  // namespace tarvo::gauges
