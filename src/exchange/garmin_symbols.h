#pragma once

// The names that GPX files give the Garmin symbol codes the waypoint store
// keeps in one byte ("Waypoint" is 18, the symbol of a new point).

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvo::exchange {

// Empty for a code without a name.
std::u16string_view garmin_symbol_name(std::uint8_t code);
// The code of a name, compared without regard to ASCII case; nothing for a
// name the store has no code for.
std::optional<std::uint8_t> garmin_symbol_code(std::u16string_view name);

}  // namespace tarvo::exchange
