#pragma once

// The gauges of the strip over the map: eight slots kept in "MapGauge_%d",
// drawn by the map page as small cells on a white ground. The map page lays
// the strip out and runs its context menu; this is what the menu acts on.

#include "gauges/page/gauge_chooser.h"
#include "gauges/page/gauge_slots.h"
#include "map/page/map_page_links.h"

namespace tarvo::gauges {

class MapGaugeStrip final : public map::MapGauges {
  public:
    MapGaugeStrip();

    void set_chooser(GaugeChooser chooser) { chooser_ = std::move(chooser); }
    // The slots from the settings; once the settings are open.
    void load() { slots_.load(); }
    const GaugeSlots& cells() const { return slots_; }

    void draw_cell(platform::DrawContext& dc, int slot, const platform::Rect& cell) override;
    bool can_reset(int slot) const override;
    bool choose(int slot) override;
    void reset(int slot) override;
    bool reset_all() override;
    bool restore_defaults() override;

  private:
    GaugeChooser chooser_;
    GaugeSlots slots_;
};

// The strip of this program.
MapGaugeStrip& map_gauge_strip();

}  // namespace tarvo::gauges
