#pragma once

// "time": the fix's UTC time shown as the device's local time of day.

#include <functional>
#include <string>

#include "gauges/catalogue/detail/handover.h"
#include "gauges/gauge.h"
#include "platform/clock.h"

namespace tarvo::gauges {

// How the user's locale writes a time of day with its seconds. Core code has
// no locale: the application installs the locale's at start-up; until then,
// and in tools and tests, "14:05:09".
using TimeOfDayFormat = std::function<std::u16string(const platform::SystemTime& time)>;
void set_time_of_day_format(TimeOfDayFormat format);

// The local time of day of a UTC date under the given time-zone bias; empty
// when the date cannot be converted.
std::u16string local_time_of_day(double utc_date, const platform::TimeZoneBias& bias);

class TimeGauge final : public Gauge {
  public:
    void on_fix(const gps::GpsFix& fix) override;
    void get_text(std::u16string& value, std::u16string& unit, std::size_t capacity) const override;

  private:
    struct Reading {
        bool has_value = false;
        double time = 0;
    };
    detail::Handover<Reading> reading_;
};

}  // namespace tarvo::gauges
