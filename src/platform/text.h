#pragma once

// The program's texts are UTF-16; paths and the outside world speak UTF-8.

#include <string>
#include <string_view>

namespace tarvo::platform {

// Invalid sequences become U+FFFD, so a conversion never fails.
std::string to_utf8(std::u16string_view text);
std::u16string from_utf8(std::string_view text);
// One code point (below U+110000) onto `out` as UTF-8.
void append_utf8(std::string& out, char32_t c);

// Simple case folding for the scripts the program meets in names: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic.
char16_t fold_case(char16_t c);
std::u16string fold_case(std::u16string_view text);
bool equal_ignoring_case(std::u16string_view a, std::u16string_view b);

}  // namespace tarvo::platform
