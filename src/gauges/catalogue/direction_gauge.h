#pragma once

// "azimuth": the course over ground as text, and a needle turned with it.

#include "gauges/catalogue/fix_field_gauge.h"

namespace tarvo::gauges {

class DirectionGauge final : public FixFieldGauge<float> {
  public:
    DirectionGauge();
    void draw(platform::DrawContext& dc, bool small, int left, int top) const override;
};

}  // namespace tarvo::gauges
