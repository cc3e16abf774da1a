#pragma once

// "power": the main battery's charge as a number and a picture of the
// battery filled from the bottom, or "Зарядка" on external power.

#include <optional>

#include "gauges/gauge.h"
#include "platform/device_status.h"

namespace tarvo::gauges {

class BatteryGauge final : public Gauge {
  public:
    // Read live on every drawing; tests pass a source of their own.
    using Source = std::optional<platform::PowerStatus> (*)();
    explicit BatteryGauge(Source source = platform::power_status) : source_(source) {}

    void draw(platform::DrawContext& dc, bool small, int left, int top) const override;
    void get_text(std::u16string& value, std::u16string& unit, std::size_t capacity) const override;

  private:
    struct Reading {
        bool charging = false;
        bool has_percent = false;
        int percent = 0;
    };
    Reading read() const;

    Source source_;
};

}  // namespace tarvo::gauges
