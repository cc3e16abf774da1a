#pragma once

// The program's texts by id, from the language chosen at start-up: a language
// file "%04x.rll" beside the program, or the Russian texts built in.

#include <cstdint>
#include <optional>
#include <string>

namespace tarvo::platform {

// The text with that id; "<??%d>" with the id when no language has it.
std::u16string load_string(std::uint32_t id);

// The same lookup cut to the 1023 characters of a 1024-character buffer.
std::u16string load_string_copy(std::uint32_t id);

// The text with that id from the primary module, else the fallback; nothing
// when neither has it (an empty text counts as missing).
std::optional<std::u16string> find_string(std::uint32_t id);

}  // namespace tarvo::platform
