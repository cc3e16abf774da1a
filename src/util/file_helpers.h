#pragma once

#include <cstddef>
#include <string_view>

namespace tarvo::util {

// True when the path names anything: a file or a folder.
bool file_exists(std::u16string_view path);

// How many names in a folder match a search pattern such as
// "<folder>/*.trv": '*' and '?' in the last part, matched without regard to
// case as the device's file search does. 0 when the folder cannot be read.
std::size_t count_entries(std::u16string_view pattern);

// The matching rule of count_entries, for callers that list names themselves.
bool matches_pattern(std::u16string_view name, std::u16string_view pattern);

}  // namespace tarvo::util
