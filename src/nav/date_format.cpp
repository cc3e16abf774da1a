/*
 * Formats a UTC date as local date and time through one replaceable set of locale formats. The
 * short overload of format_local_date_time() supplies the current time-zone bias and the installed
 * formats; the long one does the work with what it is given.
 */
#include "nav/date_format.h"

#include "nav/fix_time.h"
#include "platform/format.h"

namespace tarvo::nav {
namespace {

// A local static, so the plain formats are in place at the first use, whatever runs first.
std::unique_ptr<LocaleFormats>& installed_formats() {
    static std::unique_ptr<LocaleFormats> formats = std::make_unique<PlainLocaleFormats>();
    return formats;
}

}  // namespace

std::u16string PlainLocaleFormats::short_date(const platform::SystemTime& time) const {
    return platform::format(u"%02d.%02d.%04d", time.day, time.month, time.year);
}

std::u16string PlainLocaleFormats::time_without_seconds(const platform::SystemTime& time) const {
    return platform::format(u"%02d:%02d", time.hour, time.minute);
}

// The former formats are destroyed here, so a reference obtained earlier from locale_formats()
// must not be used afterwards.
void set_locale_formats(std::unique_ptr<LocaleFormats> formats) {
    installed_formats() = formats ? std::move(formats) : std::make_unique<PlainLocaleFormats>();
}

const LocaleFormats& locale_formats() {
    return *installed_formats();
}

std::u16string format_local_date_time(double utc_date) {
    return format_local_date_time(utc_date, platform::time_zone_bias(), locale_formats());
}

std::u16string format_local_date_time(double utc_date, const platform::TimeZoneBias& bias,
                                      const LocaleFormats& formats) {
    // Tested before the conversion, because the bias would turn 0 into some other date.
    if (utc_date == 0.0) {
        return u"-";
    }
    const std::optional<platform::SystemTime> local =
        platform::variant_to_system_time(utcToLocal(utc_date, bias));
    if (!local) {
        return u"-";
    }
    return platform::format(u"%s %s", formats.short_date(*local),
                            formats.time_without_seconds(*local));
}

}  // namespace tarvo::nav
