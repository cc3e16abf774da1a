#pragma once

// The program's own figures that the system gauges show. Whoever measures a
// figure hands it in here (from any thread); the gauges read them on every
// drawing. All are 0 until measured.

#include <cstdint>
#include <functional>
#include <string>

namespace tarvo::gauges {

// "inittime": milliseconds from entry to the end of start-up.
void set_startup_duration(std::uint32_t ms);
// "mapopeningtime": milliseconds the opening of the current map took.
void set_map_opening_time(std::uint32_t ms);
// "maprenderingtime": milliseconds the last drawing of the map took.
void set_map_rendering_time(std::uint32_t ms);
// "mapsincache": atlas maps loaded at the moment.
void set_atlas_maps_loaded(std::uint32_t count);

// "mapfile": the path of the map on the map page, empty when none is open.
// Asked on the window thread whenever the cell draws, since an atlas names
// whichever member it drew last. Installed once at start-up.
using MapPathSource = std::function<std::u16string()>;
void set_map_path_source(MapPathSource source);

struct ProgramFigures {
    std::uint32_t startup_duration = 0;
    std::uint32_t map_opening_time = 0;
    std::uint32_t map_rendering_time = 0;
    std::uint32_t atlas_maps_loaded = 0;
};

ProgramFigures program_figures();
// Empty without a source or an open map.
std::u16string current_map_path();

}  // namespace tarvo::gauges
