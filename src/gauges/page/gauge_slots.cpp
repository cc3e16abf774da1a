/*
 * Keeps the gauge type of each slot in step with its stored key. Slots point at registered types
 * without owning them, so loading must follow registration and the pointers must not be used once
 * the types are gone. The default keys are viewed, not copied, and must outlive the object.
 */
#include "gauges/page/gauge_slots.h"

#include "gauges/gauge.h"
#include "platform/format.h"
#include "settings/settings.h"

namespace tarvo::gauges {

GaugeSlots::GaugeSlots(std::u16string_view name_pattern,
                       std::span<const std::u16string_view> defaults)
    : name_pattern_(name_pattern), defaults_(defaults), slots_(defaults.size(), nullptr) {}

GaugeType* GaugeSlots::at(int slot) const {
    return in_range(slot) ? slots_[static_cast<std::size_t>(slot)] : nullptr;
}

std::u16string GaugeSlots::setting_name(int slot) const {
    return platform::format(name_pattern_, slot);
}

void GaugeSlots::load() {
    for (int slot = 0; slot < size(); ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        const std::u16string key =
            settings::get_string(setting_name(slot), k_slot_key_capacity, defaults_[i]);
        // A key that names no type empties the slot but leaves the setting untouched.
        slots_[i] = find_gauge_type(key);
    }
}

void GaugeSlots::assign(int slot, GaugeType& type) {
    if (!in_range(slot)) {
        return;
    }
    slots_[static_cast<std::size_t>(slot)] = &type;
    settings::set_string(setting_name(slot), type.key);
}

void GaugeSlots::restore_defaults() {
    for (int slot = 0; slot < size(); ++slot) {
        const std::u16string_view key = defaults_[static_cast<std::size_t>(slot)];
        slots_[static_cast<std::size_t>(slot)] = find_gauge_type(key);
        // The key is stored even when no type was found for it.
        settings::set_string(setting_name(slot), key);
    }
}

}  // namespace tarvo::gauges
