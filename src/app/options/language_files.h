#pragma once

// The languages the user can choose: one per language file "*.rll" in the
// program's folder whose name begins with a hexadecimal number, then the
// program's own Russian when no file stood for it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvo::options {

// The language id a language file's name begins with: leading blanks
// skipped, then at least one hexadecimal digit. Nothing when the name has no
// such number or the number is beyond a language id (16 bits).
std::optional<std::uint16_t> language_id_of_file_name(std::u16string_view file_name);

// The ids of the "*.rll" files in `folder` in the order the folder lists
// them, then 1049 when it was not among them.
std::vector<std::uint16_t> language_choices(std::u16string_view folder);

}  // namespace tarvo::options
