#pragma once

// tarvo-nmea parse [--all-talkers] LOG|gpsd://HOST[:PORT] [--fixes N]: the
// program's own parser and epoch rules over a recorded log, or live over the
// NMEA stream of a gpsd daemon, printed as JSON lines; --all-talkers reads as
// the program does with "AcceptAllTalkers" on.

#include <cstdio>
#include <optional>
#include <string>

namespace tarvo::nmea_tool {

struct ParseOptions {
    // Stop after this many fixes (then the summary); all of them when unset.
    std::optional<long long> fixes;
    // Every satellite system's talkers, as with "AcceptAllTalkers" on.
    bool all_talkers = false;
};

// `source` is a log file or a gpsd address.
int run_parse(const std::string& source, const ParseOptions& options = {});

// The JSON lines of the log file at `path`, read a block at a time in the
// same small memory whatever its size; 1 when it cannot be read.
int parse_log_file(const std::string& path, const ParseOptions& options, std::FILE* out);

}  // namespace tarvo::nmea_tool
