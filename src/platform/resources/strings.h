#pragma once

// The program's texts by id, from the language chosen at start-up: a language
// file "%04x.rll" beside the program, or the Russian texts built in.

#include <cstdint>
#include <string>

namespace tarvo::platform {

// The text with that id; "<??%d>" with the id when no language has it.
std::u16string load_string(std::uint32_t id);

}  // namespace tarvo::platform
