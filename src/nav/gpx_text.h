#pragma once

// The small pieces of text every GPX file is made of, shared by the waypoint
// exchange and the track recorder: times as ISO 8601 in UTC, numbers in the
// invariant form with a point, and texts escaped for XML.

#include <optional>
#include <string>
#include <string_view>

namespace tarvo::nav {

// "2024-05-01T10:00:00Z", or with milliseconds ("...T10:00:01.500Z") when the
// date has any; empty when the date is none a calendar shows. Dates are OLE
// Automation dates in UTC.
std::string gpx_time(double ole_date);
// A time as GPX files write it: the date, "T", the time with optional
// fraction, and "Z", an offset ("+03:00") or nothing (read as UTC).
std::optional<double> parse_gpx_time(std::string_view text);

// `value` with `decimals` digits after the point ("55.750000000").
std::string gpx_fixed(double value, int decimals);
// The shortest text that reads back as the same float ("156.25").
std::string gpx_shortest(float value);
// A number as GPX writes it, surrounding blanks allowed; nothing when the
// text is no number or not finite.
std::optional<double> parse_gpx_number(std::string_view text);

// `text` as UTF-8 with &, <, > and " escaped; characters XML 1.0 cannot
// carry (control characters other than tab and line ends, unpaired
// surrogates, U+FFFE and U+FFFF) left out.
void append_xml_text(std::string& out, std::u16string_view text);

}  // namespace tarvo::nav
