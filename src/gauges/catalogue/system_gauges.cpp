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
    FigureGauge(std::uint32_t ProgramFigures::*figure, bool milliseconds)
        : figure_(figure), milliseconds_(milliseconds) {}

    void get_text(std::u16string& value, std::u16string& unit,
                  std::size_t capacity) const override {
        const std::uint32_t figure = program_figures().*figure_;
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

std::u16string free_memory_text(std::uint64_t available_bytes) {
    if (available_bytes >= 1024000) {
        return platform::format(u"%d %03d", available_bytes / 1024000,
                                (available_bytes / 1024) % 1000);
    }
    return platform::format(u"%d", available_bytes / 1024);
}

MemoryGauge::MemoryGauge(Source source) : source_(source) {}

MemoryGauge::MemoryGauge() : MemoryGauge(platform::available_physical_memory) {}

void MemoryGauge::get_text(std::u16string& value, std::u16string& unit,
                           std::size_t capacity) const {
    const std::optional<std::uint64_t> available = source_ ? source_() : std::nullopt;
    if (!available) {
        return;
    }
    detail::put_text(value, free_memory_text(*available), capacity);
    detail::put_text(unit, platform::load_string(k_text_kilobytes), capacity);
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
    for (const FigureRow& row : k_figures) {
        if (row.key == key) {
            return std::make_unique<FigureGauge>(row.figure, row.milliseconds);
        }
    }
    return nullptr;
}

}  // namespace tarvo::gauges
