#include "common/iso_time.h"

#include <charconv>
#include <optional>

#include "platform/clock.h"

namespace tarvo::tools {

namespace {

// `value` with at least `width` digits, zeros in front ("%0*u").
void append_padded(std::string& out, unsigned value, std::size_t width) {
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<std::size_t>(written.ptr - digits);
    if (length < width) {
        out.append(width - length, '0');
    }
    out.append(digits, length);
}

}  // namespace

std::string iso_utc(double ole_date) {
    std::string out;
    iso_utc(ole_date, out);
    return out;
}

void iso_utc(double ole_date, std::string& out) {
    out.clear();
    const std::optional<platform::SystemTime> t = platform::variant_to_system_time(ole_date);
    if (!t) {
        return;
    }
    const struct {
        unsigned value;
        std::size_t width;
        char after;
    } parts[] = {
        {t->year, 4, '-'},   {t->month, 2, '-'},  {t->day, 2, 'T'},          {t->hour, 2, ':'},
        {t->minute, 2, ':'}, {t->second, 2, '.'}, {t->milliseconds, 3, 'Z'},
    };
    for (const auto& part : parts) {
        append_padded(out, part.value, part.width);
        out += part.after;
    }
}

}  // namespace tarvo::tools
