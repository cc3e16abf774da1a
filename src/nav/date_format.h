#pragma once

// Dates written the way the user's locale writes them. Core code has no
// locale of its own: the application installs formats backed by the user's
// locale; tools and tests keep the plain default ("31.12.2024", "23:59").

#include <memory>
#include <string>

#include "platform/clock.h"

namespace tarvo::nav {

class LocaleFormats {
  public:
    virtual ~LocaleFormats() = default;
    virtual std::u16string short_date(const platform::SystemTime& time) const = 0;
    virtual std::u16string time_without_seconds(const platform::SystemTime& time) const = 0;
};

// Day.month.year and a 24-hour clock.
class PlainLocaleFormats final : public LocaleFormats {
  public:
    std::u16string short_date(const platform::SystemTime& time) const override;
    std::u16string time_without_seconds(const platform::SystemTime& time) const override;
};

// Installs the formats every later call uses; null restores the plain ones.
void set_locale_formats(std::unique_ptr<LocaleFormats> formats);
const LocaleFormats& locale_formats();

// A UTC date shown as local short date and time, "%s %s"; "-" when the date
// is 0 (none) or cannot be converted.
std::u16string format_local_date_time(double utc_date);
std::u16string format_local_date_time(double utc_date, const platform::TimeZoneBias& bias,
                                      const LocaleFormats& formats);

}  // namespace tarvo::nav
