#pragma once

// A row of gauge slots kept in the settings: each slot shows the type whose
// key its setting ("Gauge_%d" of the page, "MapGauge_%d" of the map strip)
// holds, or nothing when the key is empty or names no type. Slots are read
// once and written only when the user changes them.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::gauges {

struct GaugeType;

// Longest key a slot's setting may hold, in characters with the terminator.
inline constexpr std::size_t k_slot_key_capacity = 32;

class GaugeSlots {
  public:
    // name_pattern has one "%d" for the slot number; defaults gives each
    // slot's default key ("" for an empty slot) and so the number of slots.
    GaugeSlots(std::u16string_view name_pattern, std::span<const std::u16string_view> defaults);

    int size() const { return static_cast<int>(slots_.size()); }
    // The slot's type; null when it is empty or out of range.
    GaugeType* at(int slot) const;

    // Every slot from its setting, the default key where there is none.
    void load();
    // Puts the type in the slot and stores its key.
    void assign(int slot, GaugeType& type);
    // Every slot back to its default, each key stored (the empty string too).
    void restore_defaults();

    std::u16string setting_name(int slot) const;

  private:
    bool in_range(int slot) const { return slot >= 0 && slot < size(); }

    std::u16string name_pattern_;
    std::span<const std::u16string_view> defaults_;
    std::vector<GaugeType*> slots_;
};

}  // namespace tarvo::gauges
