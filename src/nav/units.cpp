/*
 * Holds the one set of unit settings and unit names the process uses. load_units fills both, the
 * settings from the stored options and the names from the string table, and set_unit_settings
 * later replaces the settings alone. Readers get a reference to the same object, so they see later
 * changes without asking again.
 */
#include "nav/units.h"

#include <string_view>

#include "platform/resources/strings.h"
#include "settings/settings.h"

namespace tarvo::nav {
namespace {

std::u16string load_name(std::uint32_t id) {
    std::u16string text = platform::load_string(id);
    // Cuts long names to one character less than the capacity.
    if (text.size() > k_unit_name_capacity - 1) {
        text.resize(k_unit_name_capacity - 1);
    }
    return text;
}

// Where each name comes from in the string table.
struct NameRecord {
    std::uint32_t id;
    std::u16string UnitNames::*field;
};

// Each row states its id because the numbering has a gap: 2410 and 2411 are not used here.
constexpr NameRecord k_name_table[] = {
    {2400, &UnitNames::metres},
    {2401, &UnitNames::feet},
    {2402, &UnitNames::kilometres},
    {2403, &UnitNames::nautical_miles},
    {2404, &UnitNames::statute_miles},
    {2405, &UnitNames::kmh},
    {2406, &UnitNames::mph},
    {2407, &UnitNames::knots},
    {2408, &UnitNames::metres_per_second},
    {2409, &UnitNames::feet_per_second},
    {2412, &UnitNames::square_metres},
    {2413, &UnitNames::square_kilometres},
    {2414, &UnitNames::square_feet},
    {2415, &UnitNames::square_miles},
    {2416, &UnitNames::acres},
    {2417, &UnitNames::hectares},
};

constexpr std::uint32_t k_first_compass_point_id = 2250;

Units& process_units() {
    // Built on first use; until load_units runs, readers see a default-constructed Units.
    static Units units;
    return units;
}

}  // namespace

UnitSettings read_unit_settings() {
    UnitSettings s;
    // The bounds passed below must match the values of each enumeration. The cast to unsigned lets
    // the enums be initialised with braces, which reject a narrowing conversion.
    const auto number = [](std::u16string_view name, int default_value, int low, int high) {
        return static_cast<std::uint32_t>(settings::get_number(name, default_value, low, high));
    };
    s.distance = DistanceUnit{number(u"OptionDistanceUnit", 0, 0, 2)};
    s.elevation = ElevationUnit{number(u"OptionElevationUnit", 1, 0, 1)};
    s.area = AreaUnit{number(u"OptionAreaUnit", 0, 0, 3)};
    s.azimuth = AzimuthFormat{number(u"OptionAzimuthFormat", 0, 0, 1)};
    // Unlike the other options, this one counts from 1, not from 0.
    s.position = PositionFormat{number(u"OptionPositionFormat", 2, 1, 3)};
    return s;
}

UnitNames load_unit_names() {
    UnitNames names;
    for (const NameRecord& record : k_name_table) {
        names.*record.field = load_name(record.id);
    }
    for (std::size_t i = 0; i < names.compass_points.size(); ++i) {
        // Compass names have consecutive ids, so the order in the string table is the order in the
        // array: index 3 comes from 2253.
        names.compass_points[i] =
            load_name(k_first_compass_point_id + static_cast<std::uint32_t>(i));
    }
    return names;
}

void load_units() {
    Units& units = process_units();
    units.settings = read_unit_settings();
    units.names = load_unit_names();
}

void set_unit_settings(const UnitSettings& settings) {
    // Changes memory only: nothing is written to the stored options, and the names stay loaded.
    process_units().settings = settings;
}

const Units& current_units() {
    return process_units();
}

}  // namespace tarvo::nav
