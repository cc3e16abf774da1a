/*
 * Makes the system gauges and writes their texts from sources outside them: the GPS state, the
 * program's figures, the map path and the free memory. make_system_gauge picks the class by key,
 * with one FigureGauge class serving the four measured figures through the k_figures table. No
 * gauge here overrides on_fix or stores a value, so get_text asks its source anew on each call.
 * The memory gauge leaves the choice of unit to free_memory_figure, which can be used without a
 * gauge.
 */
#include "gauges/catalogue/system_gauges.h"

#include <array>

#include "gauges/catalogue/detail/gauge_text.h"
#include "gauges/catalogue/program_figures.h"
#include "gps/gps_state.h"
#include "nav/number_format.h"
#include "platform/device_status.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "platform/resources/strings.h"

namespace tarvo::gauges {

namespace {

constexpr std::uint32_t k_text_milliseconds = 2418;
constexpr std::uint32_t k_text_kilobytes = 2419;
constexpr std::uint32_t k_text_megabytes = 2421;
constexpr std::uint32_t k_text_gigabytes = 2422;

// The receiver's count of sentences dropped for their checksum, kept by the
// GPS state; reader threads add to it, so the reset is an atomic store too.
class ProtocolErrorsGauge final : public Gauge {
  public:
    void reset() override { gps::gps_state().reset_checksum_errors(); }
    void get_text(std::u16string& value, std::u16string&, std::size_t capacity) const override {
        detail::put_text(value, nav::formatGrouped(gps::gps_state().checksumErrors()), capacity);
    }
};

// One figure the program measured about itself: a count, or milliseconds.
class FigureGauge final : public Gauge {
  public:
    // The pointer to member says which field of ProgramFigures this gauge shows, so another figure
    // takes a row in k_figures and no new class.
    FigureGauge(std::uint32_t ProgramFigures::*figure, bool milliseconds)
        : figure_(figure), milliseconds_(milliseconds) {}

    void get_text(std::u16string& value, std::u16string& unit,
                  std::size_t capacity) const override {
        // Takes a copy of all the figures and picks one from it.
        const std::uint32_t figure = program_figures().*figure_;
        // Durations are grouped and get a unit. A count is written plainly, and the unit is left
        // as the caller passed it.
        if (milliseconds_) {
            detail::put_text(value, nav::formatGrouped(figure), capacity);
            detail::put_text(unit, platform::load_string(k_text_milliseconds), capacity);
        } else {
            detail::put_text(value, platform::format(u"%d", figure), capacity);
        }
    }

  private:
    std::uint32_t ProgramFigures::*figure_;
    bool milliseconds_;
};

// Shows just the file name, since a full path would soon be cut at the capacity.
class MapFileGauge final : public Gauge {
  public:
    void get_text(std::u16string& value, std::u16string&, std::size_t capacity) const override {
        const std::u16string path = current_map_path();
        detail::put_text(value, platform::path_file_name(path), capacity);
    }
};

struct FigureRow {
    std::u16string_view key;
    std::uint32_t ProgramFigures::*figure;
    bool milliseconds;
};

constexpr std::array<FigureRow, 4> k_figures = {{
    {u"inittime", &ProgramFigures::startup_duration, true},
    {u"mapopeningtime", &ProgramFigures::map_opening_time, true},
    {u"maprenderingtime", &ProgramFigures::map_rendering_time, true},
    {u"mapsincache", &ProgramFigures::atlas_maps_loaded, false},
}};

}  // namespace

namespace {

// "%d %03d" past a thousand, as the device groups its kilobytes (only once).
std::u16string grouped_once(std::uint64_t count) {
    // Only the last three digits are split off: 1234567 becomes "1234 567". They are padded with
    // zeros, so 5007 reads "5 007" and not "5 7".
    if (count >= 1000) {
        return platform::format(u"%d %03d", count / 1000, count % 1000);
    }
    return platform::format(u"%d", count);
}

struct MemoryUnit {
    unsigned shift;  // bytes per unit as a power of two
    std::uint32_t text;
};

// Ordered from small to large, as free_memory_figure takes the first unit that fits and treats the
// last row as the one that must do.
constexpr MemoryUnit k_memory_units[] = {
    {10, k_text_kilobytes},
    {20, k_text_megabytes},
    {30, k_text_gigabytes},
};

}  // namespace

MemoryFigure free_memory_figure(std::uint64_t available_bytes) {
    for (const MemoryUnit& unit : k_memory_units) {
        const std::uint64_t count = available_bytes >> unit.shift;
        // 1 024 000 000 bytes are exactly 1 000 000 kilobytes, one too many, so the next unit is
        // tried and the shift by 20 gives 976 megabytes, its fraction dropped. The rows are walked
        // by reference, so comparing addresses recognises the last one, which is accepted whatever
        // the count.
        if (count < 1000000 || &unit == &k_memory_units[std::size(k_memory_units) - 1]) {
            return {grouped_once(count), unit.text};
        }
    }
    return {};
}

MemoryGauge::MemoryGauge(Source source) : source_(source) {}

MemoryGauge::MemoryGauge() : MemoryGauge(platform::available_physical_memory) {}

void MemoryGauge::get_text(std::u16string& value, std::u16string& unit,
                           std::size_t capacity) const {
    // A null source is treated like one that has no figure: value and unit stay as they were
    // passed in. Zero bytes is a figure and is shown as "0".
    const std::optional<std::uint64_t> available = source_ ? source_() : std::nullopt;
    if (!available) {
        return;
    }
    const MemoryFigure figure = free_memory_figure(*available);
    detail::put_text(value, figure.value, capacity);
    detail::put_text(unit, platform::load_string(figure.unit_text), capacity);
}

std::unique_ptr<Gauge> make_system_gauge(std::u16string_view key) {
    if (key == u"protocolerrors") {
        return std::make_unique<ProtocolErrorsGauge>();
    }
    if (key == u"memory") {
        return std::make_unique<MemoryGauge>();
    }
    if (key == u"mapfile") {
        return std::make_unique<MapFileGauge>();
    }
    // The remaining keys are looked up among the measured figures. A key found nowhere, "power"
    // included, ends in null.
    for (const FigureRow& row : k_figures) {
        if (row.key == key) {
            return std::make_unique<FigureGauge>(row.figure, row.milliseconds);
        }
    }
    return nullptr;
}

}  // namespace tarvo::gauges
