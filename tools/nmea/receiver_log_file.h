#pragma once

// A recorded receiver stream as the tools read it: the bytes of a log file
// split into lines, without the '#' comment lines that recorded logs carry
// in their heads (those are notes about the recording, not receiver output).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::nmea_tool {

// Lines view into `content`, which must outlive the result.
std::vector<std::string_view> receiver_lines(std::string_view content);

// The lines of a log file read a block at a time, so that a log of any size
// is read in the same small memory: the same lines as receiver_lines, each
// with its newline. A line longer than a block comes in block-sized pieces.
class ReceiverLogReader {
  public:
    static constexpr std::size_t k_block = std::size_t{64} << 10;

    // False, with an error text, when the file cannot be opened.
    bool open(const std::string& path, std::string& error);
    // The next line; false at the end or when reading fails (error()).
    bool next(std::string_view& line);
    // The reason reading stopped early, empty at a clean end.
    const std::string& error() const { return error_; }

  private:
    bool fill();

    std::string path_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    std::vector<char> block_ = std::vector<char>(k_block);
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
    bool line_start_ = true;  // the next byte begins a line
    bool skipping_ = false;   // inside a comment line
    std::string error_;
};

// The whole file, or an error text.
bool read_whole_file(const std::string& path, std::string& content, std::string& error);

}  // namespace tarvo::nmea_tool
