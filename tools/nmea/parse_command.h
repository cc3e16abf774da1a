#pragma once

// tarvo-nmea parse LOG: the program's own parser and epoch rules over a
// recorded log, printed as JSON lines.

#include <string>

namespace tarvo::nmea_tool {

int run_parse(const std::string& path);

}  // namespace tarvo::nmea_tool
