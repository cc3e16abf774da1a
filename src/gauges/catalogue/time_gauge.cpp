#include "gauges/catalogue/time_gauge.h"

#include <optional>

#include "gauges/catalogue/detail/gauge_text.h"
#include "platform/format.h"

namespace tarvo::gauges {

namespace {

std::u16string plain_time_of_day(const platform::SystemTime& time) {
    return platform::format(u"%02d:%02d:%02d", time.hour, time.minute, time.second);
}

// Installed at start-up on the window thread, read there when cells draw.
TimeOfDayFormat& time_of_day_format() {
    static TimeOfDayFormat format = plain_time_of_day;
    return format;
}

}  // namespace

void set_time_of_day_format(TimeOfDayFormat format) {
    time_of_day_format() = format ? std::move(format) : TimeOfDayFormat(plain_time_of_day);
}

std::u16string local_time_of_day(double utc_date, const platform::TimeZoneBias& bias) {
    // In double precision: a bias of a few hours in single precision days is
    // off by a millisecond, enough to show the second before.
    const double local_date = utc_date - bias.current_bias() / 1440.0;
    const std::optional<platform::SystemTime> local = platform::variant_to_system_time(local_date);
    if (!local) {
        return {};
    }
    return time_of_day_format()(*local);
}

void TimeGauge::on_fix(const gps::GpsFix& fix) {
    reading_.store({fix.has(gps::Time), fix.time});
}

void TimeGauge::get_text(std::u16string& value, std::u16string& /*unit*/,
                         std::size_t capacity) const {
    const Reading reading = reading_.load();
    if (!reading.has_value) {
        return;
    }
    // A time that does not fit the cell's buffer is not written at all, as
    // the locale's formatter refuses to cut one.
    const std::u16string text = local_time_of_day(reading.time, platform::time_zone_bias());
    if (text.size() < capacity) {
        detail::put_text(value, text, capacity);
    }
}

}  // namespace tarvo::gauges
