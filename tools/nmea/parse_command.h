#pragma once

// tarvo-nmea parse [--all-talkers] LOG: the program's own parser and epoch
// rules over a recorded log, printed as JSON lines; --all-talkers reads it as
// the program does with "AcceptAllTalkers" on.

#include <string>

namespace tarvo::nmea_tool {

int run_parse(const std::string& path, bool all_talkers);

}  // namespace tarvo::nmea_tool
