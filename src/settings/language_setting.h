#pragma once

// The "Language" setting: the language id the user chose on the options
// sheet, which the start-up, the sheet and the help pages all read the same
// way.

#include <cstdint>

namespace tarvo::settings {

// The low 16 bits of "Language"; the user's default language when the value
// is missing.
std::uint16_t language_setting();

}  // namespace tarvo::settings
