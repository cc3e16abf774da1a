#pragma once

// The receiver log "gps_log.txt" in the device root: everything the GPS
// threads receive and every step they take, for diagnosing a receiver. Only
// written while the setting "LogCOMPorts" is on (read on every line, so the
// switch acts at once). UTF-16LE with a byte-order mark; each start of the
// program appends a separator, the version and the date; every line carries
// the local time and the tick count. Lines are written whole from any thread.
// At 10 MB the log is moved to "gps_log.1.txt" and a new one begins.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.h"

namespace tarvo::gps {

inline constexpr std::u16string_view k_log_file_name = u"gps_log.txt";
// Past this size the log becomes the previous one (replacing an older one)
// and a new log starts, so a receiver sending junk never fills the disk.
inline constexpr std::uintmax_t k_log_size_limit = 10u * 1024u * 1024u;
inline constexpr std::u16string_view k_previous_log_file_name = u"gps_log.1.txt";
inline constexpr std::size_t k_log_line_capacity = 4096;

bool gps_log_enabled();
// Appends one line (the message without its time prefix and line end).
void write_gps_log_line(std::u16string_view message);

template <typename... Args>
void gpsLog(std::u16string_view format, const Args&... args) {
    if (!gps_log_enabled()) {
        return;
    }
    write_gps_log_line(platform::format_cut(k_log_line_capacity, format, args...));
}

// The line for bytes a port received: the port's COM number, the count and
// the bytes as escape_received_bytes writes them.
inline constexpr std::u16string_view k_received_line = u"COM%d received %04d bytes: -->%s<--";

// Received bytes as log text: printable bytes as they are, "\r" and "\n" as
// backslash pairs, any other byte as "\xHH".
std::u16string escape_received_bytes(const std::uint8_t* bytes, std::size_t length);
// The bytes such text (in UTF-8) stands for. A backslash the receiver sent
// is written as itself, so one followed by "n", "r" or "xHH" reads back as
// the escape.
std::string unescape_received_bytes(std::string_view text);

// Whether `content` begins with the log's byte-order mark.
bool is_receiver_log(std::string_view content);
// The bytes of every "received" line of a log (`content` being the file's
// bytes), in the order they came.
std::vector<std::string> received_blocks(std::string_view content);

// Closes the log so that the next line opens it again as a new start of the
// program would (separator, version, date). For tests and tools.
void close_gps_log();

}  // namespace tarvo::gps
