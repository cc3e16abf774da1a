#pragma once

// The program's title: the main window's title and the caption of every
// message box. "TARVO Vaza" until start-up loads the translated text 2144.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvo::messages {

// The caption's buffer holds 64 characters with the terminating zero.
inline constexpr std::size_t k_caption_capacity = 64;

std::u16string program_caption();
void set_program_caption(std::u16string_view caption);

// Start-up: the caption becomes text 2144 of the selected language.
void load_program_caption();

}  // namespace tarvo::messages
