#pragma once

// One place that knows the path separator, so no caller hard-codes one.
// Paths are UTF-16 inside the system and UTF-8 towards the file system.

#include <string>
#include <string_view>

namespace tarvo::platform {

inline constexpr char16_t k_path_separator = u'/';

// folder + separator + name; no doubled separator when the folder ends in one.
std::u16string path_join(std::u16string_view folder, std::u16string_view name);

// The part after the last separator (the whole path when there is none).
std::u16string_view path_file_name(std::u16string_view path);

// The part before the last separator (empty when there is none; "/" for a
// file in the root folder).
std::u16string_view path_folder(std::u16string_view path);

// The extension of the file name without its dot, empty when it has none.
std::u16string_view path_extension(std::u16string_view path);

// The path as the file system wants it.
std::string native_path(std::u16string_view path);

}  // namespace tarvo::platform
