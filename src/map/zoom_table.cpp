/*
 * Holds the fixed rows of the zoom steps and derives from them the table the map view reads. Each
 * row is copied into a ZoomStep and gains three reference lengths, one for each distance system,
 * worked out from its scale bar. The table is built on the first call of zoom_table(); the search
 * by level bits reads the constant rows directly.
 */
#include "map/zoom_table.h"

#include <algorithm>
#include <cmath>

#include "map/map_units.h"

namespace tarvo::map {

namespace {

struct StepRow {
    int level_bits;
    double metric_bar;
    BarUnit metric_unit;
    double imperial_bar;
    BarUnit imperial_unit;
    int pixel_factor;
};

constexpr BarUnit m = BarUnit::metre;
constexpr BarUnit km = BarUnit::kilometre;
constexpr BarUnit ft = BarUnit::foot;
constexpr BarUnit mi = BarUnit::mile;

// Runs from the closest view to the widest. Level bits fall or stay equal from row to row, so
// neighbouring steps can share a map level, as the two rows with 27 do.
constexpr StepRow k_rows[k_zoom_step_count] = {
    {29, 5, m, 20, ft, 40000},   {28, 8, m, 30, ft, 40000},   {27, 12, m, 50, ft, 40000},
    {27, 20, m, 80, ft, 40000},  {26, 30, m, 120, ft, 40000}, {25, 50, m, 200, ft, 40000},
    {25, 80, m, 300, ft, 40000}, {24, 120, m, 500, ft, 4000}, {23, 200, m, 800, ft, 4000},
    {23, 300, m, 0.2, mi, 4000}, {22, 500, m, 0.3, mi, 4000}, {21, 800, m, 0.5, mi, 4000},
    {21, 1.2, km, 0.7, mi, 400}, {20, 2, km, 1, mi, 400},     {19, 3, km, 1.5, mi, 400},
    {18, 5, km, 2.5, mi, 400},   {18, 8, km, 4, mi, 400},     {17, 12, km, 7, mi, 40},
    {16, 20, km, 10, mi, 40},    {16, 30, km, 15, mi, 40},    {15, 50, km, 25, mi, 40},
    {14, 80, km, 40, mi, 40},    {14, 120, km, 70, mi, 40},   {13, 200, km, 100, mi, 40},
    {12, 300, km, 150, mi, 40},  {12, 500, km, 250, mi, 40},  {11, 800, km, 400, mi, 40},
};

constexpr double k_feet_per_metre = 3.2808399200439453;
constexpr double k_metres_per_nautical_mile = 1852.0;
constexpr double k_metres_per_statute_mile = 1609.300048828125;

// The system matters for miles alone. Rows whose imperial bar is in feet therefore get equal
// nautical and statute reference lengths.
double metres_per_unit(BarUnit unit, DistanceSystem system) {
    switch (unit) {
        case BarUnit::metre:
            return 1.0;
        case BarUnit::kilometre:
            return 1000.0;
        case BarUnit::foot:
            return 1.0 / k_feet_per_metre;
        case BarUnit::mile:
            return system == DistanceSystem::nautical ? k_metres_per_nautical_mile
                                                      : k_metres_per_statute_mile;
    }
    return 1.0;
}

// The bar value spans 40 pixels, so this is the length of pixel_factor pixels in map units, with
// the fraction dropped. The first metric row gives 40000 / 40 * 5 = 5000 metres, times the map
// units in a metre.
std::int32_t reference_length(const StepRow& row, double bar, BarUnit unit, DistanceSystem system) {
    const double map_units_per_bar_unit = metres_per_unit(unit, system) * k_map_units_per_metre;
    return static_cast<std::int32_t>(
        std::trunc(row.pixel_factor / 40.0 * bar * map_units_per_bar_unit));
}

std::array<ZoomStep, k_zoom_step_count> build_table() {
    std::array<ZoomStep, k_zoom_step_count> table{};
    for (int i = 0; i < k_zoom_step_count; ++i) {
        const StepRow& row = k_rows[i];
        ZoomStep& step = table[i];
        step.level_bits = row.level_bits;
        step.metric_bar = row.metric_bar;
        step.metric_bar_unit = row.metric_unit;
        step.imperial_bar = row.imperial_bar;
        step.imperial_bar_unit = row.imperial_unit;
        step.pixel_factor = row.pixel_factor;
        // The indices 0, 1 and 2 are the values of DistanceSystem and must change together with
        // them.
        step.reference[0] =
            reference_length(row, row.metric_bar, row.metric_unit, DistanceSystem::metric);
        step.reference[1] =
            reference_length(row, row.imperial_bar, row.imperial_unit, DistanceSystem::nautical);
        step.reference[2] =
            reference_length(row, row.imperial_bar, row.imperial_unit, DistanceSystem::statute);
    }
    return table;
}

}  // namespace

const std::array<ZoomStep, k_zoom_step_count>& zoom_table() {
    static const std::array<ZoomStep, k_zoom_step_count> table = build_table();
    return table;
}

int zoom_step_of_level_bits(int bits) {
    // Searches from the widest step down, so the first match is the largest one: 27 bits give step
    // 3, not step 2.
    for (int step = k_zoom_step_count - 1; step >= 0; --step) {
        if (k_rows[step].level_bits == bits) {
            return step;
        }
    }
    return 0;
}

int required_level_bits(int zoom_step, int map_detail) {
    // More detail picks a closer step and so more level bits: step 5 with detail 2 uses step 3, 27
    // bits instead of 25. Clamping keeps the index in the table: step 1 with detail 3 would be -2
    // and uses step 0.
    const int step = std::clamp(zoom_step - map_detail, 0, k_zoom_step_count - 1);
    return zoom_table()[step].level_bits;
}

}  // namespace tarvo::map
