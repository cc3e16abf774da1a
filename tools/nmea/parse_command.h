#pragma once

// tarvo-nmea parse LOG|gpsd://HOST[:PORT] [--fixes N]: the program's own
// parser and epoch rules over a recorded log, or live over the NMEA stream of
// a gpsd daemon, printed as JSON lines.

#include <optional>
#include <string>

namespace tarvo::nmea_tool {

struct ParseOptions {
    // Stop after this many fixes (then the summary); all of them when unset.
    std::optional<long long> fixes;
};

// `source` is a log file or a gpsd address.
int run_parse(const std::string& source, const ParseOptions& options = {});

}  // namespace tarvo::nmea_tool
