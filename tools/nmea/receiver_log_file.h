#pragma once

// A recorded receiver stream as the tools read it: the bytes of a log file
// split into lines, without the '#' comment lines that recorded logs carry
// in their heads (those are notes about the recording, not receiver output).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::nmea_tool {

// Lines view into `content`, which must outlive the result.
std::vector<std::string_view> receiver_lines(std::string_view content);

// The whole file, or an error text.
bool read_whole_file(const std::string& path, std::string& content, std::string& error);

}  // namespace tarvo::nmea_tool
