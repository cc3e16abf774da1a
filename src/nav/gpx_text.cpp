/*
 * Converts times, numbers and text between the program's values and the characters of a GPX file.
 * The parsers trim blanks and then demand that the whole rest matches, giving nullopt otherwise.
 * Times are read as ISO 8601 with an optional fraction and zone offset and come back as UTC dates.
 * Text on its way out is turned from UTF-16 into UTF-8, with markup characters escaped and
 * characters XML cannot hold left out.
 */
#include "nav/gpx_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/clock.h"
#include "platform/text.h"
#include "util/iso_time.h"

namespace tarvo::nav {

namespace {

// Reads exactly `width` digits at `at`.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t width) {
    // Too short a text fails here, which lets callers look at characters before a field once it
    // has been read.
    if (at + width > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Surrogates are not tested here; append_xml_text() has joined or dropped them before it asks.
bool allowed_in_xml(char32_t c) {
    if (c < 0x20) {
        return c == '\t' || c == '\n' || c == '\r';
    }
    return c != 0xFFFE && c != 0xFFFF;
}

constexpr double k_milliseconds_per_day = 86400000.0;

}  // namespace

std::string gpx_time(double ole_date) {
    std::string out;
    util::append_iso_utc(out, ole_date, util::Milliseconds::when_some);
    return out;
}

std::optional<double> parse_gpx_time(std::string_view text) {
    text = trimmed(text);
    // YYYY-MM-DDTHH:MM:SS
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    // The digit checks must stay ahead of the separator checks: a seconds field that was read
    // proves that the text has at least 19 characters, so the indices up to 16 exist.
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' ||
        text[7] != '-' || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    std::size_t at = 19;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        double scale = 0.1;
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Each digit counts a tenth of the one before: ".25" adds 0.2 and 0.05.
            fraction += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        // A point without digits after it is an error.
        if (at == first) {
            return std::nullopt;
        }
    }
    int offset_minutes = 0;
    // A time that ends without a zone keeps offset 0 and is taken as UTC.
    if (at < text.size()) {
        if (text[at] == 'Z' || text[at] == 'z') {
            ++at;
        } else if (text[at] == '+' || text[at] == '-') {
            const auto offset_hours = digits(text, at + 1, 2);
            const auto offset_rest = digits(text, at + 4, 2);
            // Reading the minutes at at + 4 has already shown that the colon's place at at + 3
            // exists.
            if (!offset_hours || !offset_rest || text[at + 3] != ':' || *offset_hours > 23 ||
                *offset_rest > 59) {
                return std::nullopt;
            }
            // Minutes ahead of UTC: "+01:30" gives 90, "-01:30" gives -90.
            offset_minutes = (text[at] == '+' ? 1 : -1) * (*offset_hours * 60 + *offset_rest);
            at += 6;
        }
    }
    // Anything left over after the zone is refused, and so is a leap second written as 60.
    if (at != text.size() || *second > 59) {
        return std::nullopt;
    }
    platform::SystemTime t;
    t.year = static_cast<std::uint16_t>(*year);
    t.month = static_cast<std::uint16_t>(*month);
    t.day = static_cast<std::uint16_t>(*day);
    t.hour = static_cast<std::uint16_t>(*hour);
    t.minute = static_cast<std::uint16_t>(*minute);
    t.second = static_cast<std::uint16_t>(*second);
    const std::optional<double> whole = platform::system_time_to_variant(t);
    if (!whole) {
        return std::nullopt;
    }
    // Milliseconds, as the store and the receiver keep time.
    const double milliseconds = std::floor(fraction * 1000.0 + 0.5);
    // The offset is taken away to reach UTC: 12:00:00+02:00 loses 7200000 ms, a twelfth of a day,
    // and gives 10:00.
    return *whole + (milliseconds - offset_minutes * 60000.0) / k_milliseconds_per_day;
}

// std::to_chars writes a decimal point whatever the locale. A value too long for the buffer comes
// out as "0".
std::string gpx_fixed(double value, int decimals) {
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) {
        return "0";
    }
    return std::string(text, written.ptr);
}

std::string gpx_shortest(float value) {
    char text[64];
    // Without a precision, std::to_chars writes the fewest digits that read back as the same
    // float; very large or small values may come out with an exponent.
    const auto written = std::to_chars(text, text + sizeof text, value);
    if (written.ec != std::errc()) {
        return "0";
    }
    return std::string(text, written.ptr);
}

std::optional<double> parse_gpx_number(std::string_view text) {
    text = trimmed(text);
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "12m" is refused. std::from_chars also reads "inf"
    // and "nan", hence the test for a finite value.
    if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void append_xml_text(std::string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                // Joins a surrogate pair into one code point: D83D and DE00 give 1F600. The extra
                // ++i steps over the second half.
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                // Half a pair has no valid UTF-8 form, so it is dropped and the rest of the text
                // goes on.
                continue;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            continue;
        }
        if (!allowed_in_xml(c)) {
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                // Escaped so that the result can also stand inside a double-quoted attribute; the
                // apostrophe goes out as it is.
                out += "&quot;";
                break;
            default:
                platform::append_utf8(out, c);
        }
    }
}

}  // namespace tarvo::nav
