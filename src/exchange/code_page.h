#pragma once

// The single-byte code page that MapSource files carry their texts in (the
// "ANSI" page of the machine that wrote them). Linux has no such page of its
// own, so the setting "ExchangeCodePage" names it: 1251 (Cyrillic) or 1252
// (Western); by default 1251 where the user's language is written in
// Cyrillic, else 1252.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvo::exchange {

enum class CodePage : std::uint32_t { cyrillic = 1251, western = 1252 };

// The page of the setting, or the default for the user's language.
CodePage exchange_code_page();

// Bytes to UTF-16, one character per byte; bytes the page does not define
// become U+FFFD.
std::u16string to_utf16(std::span<const std::uint8_t> bytes, CodePage page);

// UTF-16 to bytes, one byte per character; characters the page cannot
// write become '?'.
std::string to_code_page(std::u16string_view text, CodePage page);

}  // namespace tarvo::exchange
