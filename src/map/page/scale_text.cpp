/*
 * Builds the scale caption by picking a bar value and unit from the zoom table, loading the unit's
 * name and joining the two.
 */
#include "map/page/scale_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "map/zoom_table.h"
#include "platform/resources/strings.h"

namespace tarvo::map {

namespace {

constexpr std::size_t k_unit_name_capacity = 20;

std::uint32_t unit_text(BarUnit unit, int distance_system) {
    switch (unit) {
        case BarUnit::metre:
            return k_text_metres;
        case BarUnit::kilometre:
            return k_text_kilometres;
        case BarUnit::foot:
            return k_text_feet;
        case BarUnit::mile:
            break;
    }
    // Only miles depend on the system; a value other than nautical gives statute miles.
    return distance_system == static_cast<int>(DistanceSystem::nautical) ? k_text_nautical_miles
                                                                         : k_text_statute_miles;
}

// Whole values without decimals, others with one: the bar values have at most
// one, so the tenths are taken rounded (1.2 is 1.19999... in binary).
std::u16string bar_value_text(double value) {
    // 1.2 gives floor(12.5) or just under, so 12 tenths and "1.2"; 500 gives 5000 tenths, whose
    // zero remainder leaves "500".
    const auto tenths = static_cast<std::int64_t>(std::floor(value * 10 + 0.5));
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    return {text.begin(), text.end()};
}

}  // namespace

std::u16string scale_text(int zoom_step, int distance_system) {
    // An out-of-range step is clamped to the nearest table end, so the index is valid.
    const ZoomStep& step =
        zoom_table()[static_cast<std::size_t>(std::clamp(zoom_step, 0, k_zoom_step_count - 1))];
    // Both non-metric systems share the imperial bar and differ only in the unit's name.
    const bool metric = distance_system == static_cast<int>(DistanceSystem::metric);
    const double value = metric ? step.metric_bar : step.imperial_bar;
    const BarUnit unit = metric ? step.metric_bar_unit : step.imperial_bar_unit;
    std::u16string name = platform::load_string(unit_text(unit, distance_system));
    // Keeps at most 19 UTF-16 units of the name.
    if (name.size() > k_unit_name_capacity - 1) {
        name.resize(k_unit_name_capacity - 1);
    }
    return bar_value_text(value) + u" " + name;
}

}  // namespace tarvo::map
