/*
 * Carries out what the map page asks of its strip: drawing a slot, choosing its gauge type,
 * resetting, and restoring defaults. The slot contents live in slots_, and the bool results of
 * choose and restore_defaults tell the caller whether the slots were written.
 */
#include "gauges/page/map_gauge_strip.h"

#include "gauges/gauge.h"
#include "gauges/gauge_drawing.h"
#include "gauges/page/default_gauges.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"

namespace tarvo::gauges {

MapGaugeStrip::MapGaugeStrip() : slots_(u"MapGauge_%d", k_default_map_gauges) {}

void MapGaugeStrip::draw_cell(platform::DrawContext& dc, int slot, const platform::Rect& cell) {
    draw_gauge_cell(dc, true, cell.left, cell.top, cell.width(), cell.height(), slots_.at(slot),
                    true);
}

bool MapGaugeStrip::can_reset(int slot) const {
    const GaugeType* type = slots_.at(slot);
    return type != nullptr && type->resettable;
}

bool MapGaugeStrip::choose(int slot) {
    if (!chooser_ || slot < 0 || slot >= slots_.size()) {
        return false;
    }
    // The chooser works on this local pointer, so a cancelled choice cannot disturb the slot; the
    // slot changes through assign alone.
    GaugeType* chosen = slots_.at(slot);
    // Confirming with no type selected leaves the cell as it was.
    if (!chooser_(chosen) || chosen == nullptr) {
        return false;
    }
    slots_.assign(slot, *chosen);
    return true;
}

void MapGaugeStrip::reset(int slot) {
    // An empty slot, or a type without a gauge object, is passed over silently.
    if (const GaugeType* type = slots_.at(slot); type != nullptr && type->gauge != nullptr) {
        type->gauge->reset();
    }
}

bool MapGaugeStrip::reset_all() {
    return reset_all_gauges();
}

bool MapGaugeStrip::restore_defaults() {
    if (!platform::show_message(platform::MessageKind::question,
                                platform::load_string(k_text_ask_default_gauges))) {
        return false;
    }
    slots_.restore_defaults();
    return true;
}

MapGaugeStrip& map_gauge_strip() {
    static MapGaugeStrip strip;
    return strip;
}

}  // namespace tarvo::gauges
