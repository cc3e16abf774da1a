#pragma once

// The names a resource script may use in numeric expressions: window,
// dialog and control styles, menu-bar button states and styles, and the
// usual command ids.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvo::rc {

std::optional<std::int64_t> symbol_value(std::string_view name);

}  // namespace tarvo::rc
