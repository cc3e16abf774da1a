#pragma once

// A gauge that shows one field of the latest fix: it keeps the field and
// whether the fix had it, and writes the value only when it did ("-" in the
// cell otherwise, however old the last value is).

#include <cstdint>
#include <string>

#include "gauges/catalogue/detail/gauge_text.h"
#include "gauges/catalogue/detail/handover.h"
#include "gauges/gauge.h"

namespace tarvo::gauges {

template <typename T>
struct FieldReading {
    bool has_value = false;
    T value{};
};

template <typename T>
class FixFieldGauge : public Gauge {
  public:
    using Read = T (*)(const gps::GpsFix& fix);
    // Writes the value text and the unit text; leaving the value empty
    // means there is nothing to show.
    using Write = void (*)(T value, std::u16string& text, std::u16string& unit);

    FixFieldGauge(std::uint32_t flag, Read read, Write write)
        : flag_(flag), read_(read), write_(write) {}

    void on_fix(const gps::GpsFix& fix) override { reading_.store({fix.has(flag_), read_(fix)}); }

    void get_text(std::u16string& value, std::u16string& unit,
                  std::size_t capacity) const override {
        const FieldReading<T> reading = reading_.load();
        if (!reading.has_value) {
            return;
        }
        std::u16string text;
        std::u16string unit_text;
        write_(reading.value, text, unit_text);
        detail::put_text(value, text, capacity);
        detail::put_text(unit, unit_text, capacity);
    }

    FieldReading<T> reading() const { return reading_.load(); }

  private:
    std::uint32_t flag_;
    Read read_;
    Write write_;
    detail::Handover<FieldReading<T>> reading_;
};

}  // namespace tarvo::gauges
