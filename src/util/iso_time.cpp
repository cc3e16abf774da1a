/*
 * Splits an OLE date into calendar fields and appends each with zero padding and its separator.
 * The conversion comes before any writing, so a failed one leaves the string as it was. Seconds
 * stay out of the table because what follows them depends on the milliseconds.
 */
#include "util/iso_time.h"

#include <charconv>
#include <optional>

#include "platform/clock.h"

namespace tarvo::util {

namespace {

// `value` with at least `width` digits, zeros in front ("%0*u").
void append_padded(std::string& out, unsigned value, std::size_t width) {
    // A 32-bit unsigned has at most ten digits, so to_chars cannot run out of room here and its
    // error code is not looked at.
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<std::size_t>(written.ptr - digits);
    if (length < width) {
        out.append(width - length, '0');
    }
    out.append(digits, length);
}

}  // namespace

bool append_iso_utc(std::string& out, double ole_date, Milliseconds milliseconds) {
    const std::optional<platform::SystemTime> t = platform::variant_to_system_time(ole_date);
    if (!t) {
        return false;
    }
    const struct {
        unsigned value;
        std::size_t width;
        char after;
    } parts[] = {
        {t->year, 4, '-'}, {t->month, 2, '-'},  {t->day, 2, 'T'},
        {t->hour, 2, ':'}, {t->minute, 2, ':'},
    };
    for (const auto& part : parts) {
        append_padded(out, part.value, part.width);
        out += part.after;
    }
    append_padded(out, t->second, 2);
    if (milliseconds == Milliseconds::always || t->milliseconds != 0) {
        out += '.';
        append_padded(out, t->milliseconds, 3);
    }
    out += 'Z';
    return true;
}

}  // namespace tarvo::util
