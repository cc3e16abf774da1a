#pragma once

// A gauge is one live value (the speed, the altitude, the free memory) shown
// in a cell of the gauges page or of the strip over the map. Every kind of
// gauge is a GaugeType registered once at start-up under a group; each type
// owns the one Gauge object that every cell of that type shares. The GPS
// state hands every committed fix to every gauge (on a reader thread); cells
// read the gauges on the window thread, so a gauge hands its values over
// safely (atomics, or a lock held only while copying).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "gps/gps_fix.h"

namespace tarvo::platform {
class DrawContext;
}

namespace tarvo::gauges {

// Capacity of the value and unit texts of get_text, in characters.
inline constexpr std::size_t k_gauge_text_capacity = 32;

class Gauge {
  public:
    virtual ~Gauge() = default;

    // Right after the gauge's type registered.
    virtual void on_registered() {}
    // Clears what the gauge has gathered (the reset commands).
    virtual void reset() {}
    // A new navigation target was set.
    virtual void on_target_changed() {}
    // A fix was committed: a snapshot of the GPS state. Reader threads.
    virtual void on_fix(const gps::GpsFix& /*fix*/) {}
    // The receiver side stopped reporting positions; values stay as they were.
    virtual void on_position_lost() {}
    // Draws the gauge in the cell whose top-left corner is (left, top); the
    // cell has the nominal size of a small or a big cell. By default the
    // value and its unit (draw_gauge_value).
    virtual void draw(platform::DrawContext& dc, bool small, int left, int top) const;
    // The current value and its unit, each at most `capacity` characters;
    // the value stays empty when there is nothing to show ("-" in the cell).
    virtual void get_text(std::u16string& value, std::u16string& unit,
                          std::size_t capacity) const = 0;
};

struct GaugeGroup;

// Both records start with `kind`, so a reference to either (a tree item of
// the selection dialog) can be told apart.
struct GaugeType {
    std::uint8_t kind = 0;
    std::unique_ptr<Gauge> gauge;
    GaugeGroup* group = nullptr;
    std::u16string_view key;  // stored in the settings, e.g. "speed"
    std::u16string name;      // the cell's caption
    std::u16string description;
    bool resettable = false;  // "Сбросить датчик" applies to it alone
    GaugeType* next = nullptr;
    GaugeType* next_in_group = nullptr;
};

struct GaugeGroup {
    std::uint8_t kind = 1;
    std::u16string_view key;  // "gpsdata"; in the setting "expanded_%s"
    std::u16string name;
    GaugeType* first_type = nullptr;
};

inline constexpr std::uint8_t k_kind_type = 0;
inline constexpr std::uint8_t k_kind_group = 1;

// Start-up only. The name is the text of the id (load_string); the group's
// list of types is left as the type registrations fill it.
void register_gauge_group(GaugeGroup& group, std::u16string_view key,
                          std::uint32_t name_text_id);

// Start-up only: the type goes to the head of the list of all types and of
// its group's list, then the gauge hears on_registered.
void register_gauge_type(GaugeType& type, std::unique_ptr<Gauge> gauge, GaugeGroup& group,
                         std::u16string_view key, std::uint32_t name_text_id,
                         std::uint32_t description_text_id, bool resettable);

// The five groups in display order: "gpsdata", "altitude", "precision",
// "dgps", "system". They are registered by register_gauge_groups.
std::span<GaugeGroup* const> gauge_groups();
GaugeGroup& gauge_group(std::u16string_view key);  // one of the five
void register_gauge_groups();

// The type with exactly this key (case-sensitive), or null; "" matches none.
GaugeType* find_gauge_type(std::u16string_view key);

// The head of the list of all types (reverse order of registration).
GaugeType* first_gauge_type();

// The fan-out of events to the gauge of every type, in list order.
void gauges_on_fix(const gps::GpsFix& snapshot);
void gauges_on_position_lost();
void gauges_on_target_changed();

// Asks 2112 "Вы действительно хотите сбросить все датчики?"; on yes resets
// every gauge and answers true.
bool reset_all_gauges();

// Shutdown and tests: every type leaves the lists and its gauge is deleted.
void unregister_gauge_types();

}  // namespace tarvo::gauges
