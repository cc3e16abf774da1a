#pragma once

// Dates as ISO 8601 in UTC, the way the tools' JSON and GPX files write
// them. Dates are OLE Automation dates (days since 30 December 1899, UTC).

#include <string>

namespace tarvo::util {

enum class Milliseconds {
    always,     // "2024-03-15T12:00:00.000Z"
    when_some,  // "2024-03-15T12:00:00Z", "...T12:00:01.500Z"
};

// Appends `ole_date` to `out`; appends nothing when the date is none a
// calendar shows (and returns false then).
bool append_iso_utc(std::string& out, double ole_date, Milliseconds milliseconds);

}  // namespace tarvo::util
