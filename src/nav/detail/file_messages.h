#pragma once

// The store's messages to the user: a text from the string table formatted
// with the file's path and the system error code, as every file error of the
// program reads.

#include <cstdint>
#include <string_view>

namespace tarvo::nav::detail {

inline constexpr std::uint32_t k_text_open_error = 2001;
inline constexpr std::uint32_t k_text_read_error = 2002;
inline constexpr std::uint32_t k_text_write_error = 2003;
inline constexpr std::uint32_t k_text_waypoints_damaged = 2130;

void report_file_error(std::uint32_t text_id, std::u16string_view path, int error_code);
void report_error(std::uint32_t text_id);

}  // namespace tarvo::nav::detail
