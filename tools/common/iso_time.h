#pragma once

// Time stamps in the tools' JSON: an OLE Automation date (days since
// 30 December 1899, UTC) as ISO 8601 with milliseconds.

#include <string>

namespace tarvo::tools {

// "2024-03-15T12:00:00.000Z"; empty when the date is none a calendar shows.
std::string iso_utc(double ole_date);
// The same into `out`, whose room is kept from call to call.
void iso_utc(double ole_date, std::string& out);

}  // namespace tarvo::tools
