#pragma once

// The gauges of the "system" group other than the battery: the receiver's
// checksum errors, free memory, and the program's own figures. They keep
// nothing and read their source on every drawing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gauges/gauge.h"

namespace tarvo::gauges {

// The gauge of a system key ("memory", "mapfile", ...); null for any other
// key, and for "power" (battery_gauge.h).
std::unique_ptr<Gauge> make_system_gauge(std::u16string_view key);

// "memory": free physical memory, read live; tests pass a source of their own.
class MemoryGauge final : public Gauge {
  public:
    using Source = std::optional<std::uint64_t> (*)();
    explicit MemoryGauge(Source source);
    MemoryGauge();
    void get_text(std::u16string& value, std::u16string& unit, std::size_t capacity) const override;

  private:
    Source source_;
};

// Free memory as a cell shows it: kilobytes grouped once past a thousand of
// them ("5 120" КБ for 5 242 880 bytes). Past 999 999 КБ, for which no cell
// has room, megabytes in the same form ("16 384" МБ for 16 GiB), and past
// 999 999 МБ gigabytes, so the figure never outgrows seven characters.
struct MemoryFigure {
    std::u16string value;
    std::uint32_t unit_text = 0;  // text id of КБ, МБ or ГБ
};
MemoryFigure free_memory_figure(std::uint64_t available_bytes);

}  // namespace tarvo::gauges
