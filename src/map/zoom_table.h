#pragma once

// The 27 zoom steps of the map view: for each, the level bits that choose a
// map level, the scale-bar values and the pixel factor P with the reference
// length U of each distance-unit system. 40 pixels at horizontal scale 1
// always stand for the bar value.

#include <array>
#include <cstdint>

namespace tarvo::map {

inline constexpr int k_zoom_step_count = 27;
// Steps up to this one show the detailed form of labels.
inline constexpr int k_last_detailed_step = 11;

// OptionDistanceUnit.
enum class DistanceSystem { metric = 0, nautical = 1, statute = 2 };
inline constexpr int k_distance_system_count = 3;

enum class BarUnit { metre, kilometre, foot, mile };

struct ZoomStep {
    int level_bits = 0;
    double metric_bar = 0;  // in metric_bar_unit
    BarUnit metric_bar_unit = BarUnit::metre;
    double imperial_bar = 0;  // feet or miles (nautical or statute by system)
    BarUnit imperial_bar_unit = BarUnit::foot;
    int pixel_factor = 0;                                              // P
    std::array<std::int32_t, k_distance_system_count> reference = {};  // U, map units
};

// Built once, on first use, in double precision.
const std::array<ZoomStep, k_zoom_step_count>& zoom_table();

// The largest step whose level bits equal `bits`; 0 when none does.
int zoom_step_of_level_bits(int bits);

// The level bits a map draws with at `zoom_step` with the detail setting
// ("MapDetail"): the bits of step (zoom_step - detail), kept within 0 ... 26.
int required_level_bits(int zoom_step, int map_detail);

}  // namespace tarvo::map
