/*
 * Keeps the program's measured figures in one process-wide instance, written by the setters and
 * copied out by program_figures, along with the function that names the current map.
 */
#include "gauges/catalogue/program_figures.h"

#include <atomic>

namespace tarvo::gauges {

namespace {

// The numbers are atomic because they may be set on one thread while another reads them. map_path
// has no such protection, so it has to be installed before anything asks for the path.
struct Figures {
    std::atomic<std::uint32_t> startup_duration{0};
    std::atomic<std::uint32_t> map_opening_time{0};
    std::atomic<std::uint32_t> map_rendering_time{0};
    std::atomic<std::uint32_t> atlas_maps_loaded{0};
    MapPathSource map_path;
};

Figures& figures() {
    static Figures instance;
    return instance;
}

}  // namespace

void set_startup_duration(std::uint32_t ms) {
    figures().startup_duration.store(ms);
}

void set_map_opening_time(std::uint32_t ms) {
    figures().map_opening_time.store(ms);
}

void set_map_rendering_time(std::uint32_t ms) {
    figures().map_rendering_time.store(ms);
}

void set_atlas_maps_loaded(std::uint32_t count) {
    figures().atlas_maps_loaded.store(count);
}

void set_map_path_source(MapPathSource source) {
    figures().map_path = std::move(source);
}

ProgramFigures program_figures() {
    // Each figure is loaded separately, so the four need not belong to one moment.
    const Figures& f = figures();
    return {f.startup_duration.load(), f.map_opening_time.load(), f.map_rendering_time.load(),
            f.atlas_maps_loaded.load()};
}

std::u16string current_map_path() {
    const MapPathSource& source = figures().map_path;
    // Calling an empty std::function would throw, hence the test.
    return source ? source() : std::u16string();
}

}  // namespace tarvo::gauges
