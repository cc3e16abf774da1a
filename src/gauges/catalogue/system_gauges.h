#pragma once

// The gauges of the "system" group other than the battery: the receiver's
// checksum errors, free memory, and the program's own figures. They keep
// nothing and read their source on every drawing.

#include <memory>
#include <optional>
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

// "5 120" for 5 242 880 bytes: kilobytes, grouped once past 1 000 000 bytes.
std::u16string free_memory_text(std::uint64_t available_bytes);

}  // namespace tarvo::gauges
