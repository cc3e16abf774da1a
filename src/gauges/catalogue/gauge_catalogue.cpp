/*
 * Registers the gauge types from one constant table, each row naming a key, its group, its text
 * ids and the factory that makes its gauge. register_gauge_types makes sure the groups exist,
 * stops if the types are already there, and then walks the table from top to bottom. The order of
 * the rows matters, since it settles the order of display within a group. The records it fills are
 * static and outlive the call.
 */
#include "gauges/catalogue/gauge_catalogue.h"

#include <array>
#include <memory>
#include <string_view>

#include "gauges/catalogue/altitude_gauge.h"
#include "gauges/catalogue/battery_gauge.h"
#include "gauges/catalogue/fix_field_gauges.h"
#include "gauges/catalogue/system_gauges.h"
#include "gauges/catalogue/time_gauge.h"
#include "gauges/gauge.h"

namespace tarvo::gauges {

namespace {

using Factory = std::unique_ptr<Gauge> (*)(std::u16string_view key);

// This factory and the two below serve a single key each, so they ignore the argument and take it
// only to fit Factory.
std::unique_ptr<Gauge> make_time_gauge(std::u16string_view) {
    return std::make_unique<TimeGauge>();
}
std::unique_ptr<Gauge> make_altitude_gauge(std::u16string_view) {
    return std::make_unique<AltitudeGauge>();
}
std::unique_ptr<Gauge> make_battery_gauge(std::u16string_view) {
    return std::make_unique<BatteryGauge>();
}

// The key is also the argument given to make, so it must be one the factory knows:
// make_fix_field_gauge and make_system_gauge return null for others. resettable is true for
// "protocolerrors" alone, whose gauge overrides reset.
struct TypeRow {
    std::u16string_view key;
    std::u16string_view group;
    std::uint32_t name_text_id;
    std::uint32_t description_text_id;
    Factory make;
    bool resettable;
};

// In registration order: each group lists its types the other way round.
constexpr std::array<TypeRow, 25> k_types = {{
    {u"azimuth", u"gpsdata", 3181, 3180, make_fix_field_gauge, false},
    {u"y", u"gpsdata", 3183, 3182, make_fix_field_gauge, false},
    {u"x", u"gpsdata", 3185, 3184, make_fix_field_gauge, false},
    {u"speed", u"gpsdata", 3187, 3186, make_fix_field_gauge, false},
    {u"time", u"gpsdata", 3189, 3188, make_time_gauge, false},
    {u"gpsfix", u"precision", 3241, 3240, make_fix_field_gauge, false},
    {u"hdop", u"precision", 3231, 3230, make_fix_field_gauge, false},
    {u"xyprec", u"precision", 3235, 3234, make_fix_field_gauge, false},
    {u"satellites", u"precision", 3239, 3238, make_fix_field_gauge, false},
    {u"magvar", u"precision", 3243, 3242, make_fix_field_gauge, false},
    {u"vdop", u"precision", 3233, 3232, make_fix_field_gauge, false},
    {u"elev", u"altitude", 3201, 3200, make_altitude_gauge, false},
    {u"elevprec", u"precision", 3237, 3236, make_fix_field_gauge, false},
    {u"geoid", u"altitude", 3209, 3208, make_fix_field_gauge, false},
    {u"vspeed", u"altitude", 3203, 3202, make_fix_field_gauge, false},
    {u"inittime", u"system", 3267, 3266, make_system_gauge, false},
    {u"mapopeningtime", u"system", 3269, 3268, make_system_gauge, false},
    {u"maprenderingtime", u"system", 3271, 3270, make_system_gauge, false},
    {u"mapfile", u"system", 3273, 3272, make_system_gauge, false},
    {u"mapsincache", u"system", 3275, 3274, make_system_gauge, false},
    {u"memory", u"system", 3261, 3260, make_system_gauge, false},
    {u"power", u"system", 3263, 3262, make_battery_gauge, false},
    {u"protocolerrors", u"system", 3265, 3264, make_system_gauge, true},
    {u"dgpsupdateage", u"dgps", 3301, 3300, make_fix_field_gauge, false},
    {u"dgpsstationid", u"dgps", 3303, 3302, make_fix_field_gauge, false},
}};

// The type records live for the whole process, as the registry expects.
std::array<GaugeType, k_types.size()>& type_records() {
    // Created on the first call. The array has a fixed size, so a record never moves once it has
    // been handed out.
    static std::array<GaugeType, k_types.size()> records;
    return records;
}

// A group of the wrong kind or without a name counts as not yet registered, and one such group is
// enough for the answer to be false.
bool groups_registered() {
    for (const GaugeGroup* group : gauge_groups()) {
        if (group->kind != k_kind_group || group->name.empty()) {
            return false;
        }
    }
    return true;
}

}  // namespace

void register_gauge_types() {
    // The groups come first because gauge_group is asked for each row's group below.
    if (!groups_registered()) {
        register_gauge_groups();
    }
    // The first key stands for the whole table, as the loop below registers all rows in one run.
    // Leaving here keeps a second call from entering the same static records again.
    if (find_gauge_type(k_types.front().key) != nullptr) {
        return;
    }
    std::array<GaugeType, k_types.size()>& records = type_records();
    for (std::size_t i = 0; i < k_types.size(); ++i) {
        const TypeRow& row = k_types[i];
        // As each type goes in at the head of its group, later rows come out first: "azimuth",
        // "y", "x", "speed", "time" are shown as time, speed, x, y, azimuth. Moving a row within
        // its group changes that display order.
        register_gauge_type(records[i], row.make(row.key), gauge_group(row.group), row.key,
                            row.name_text_id, row.description_text_id, row.resettable);
    }
}

}  // namespace tarvo::gauges
