#pragma once

// Cuts a resource script into tokens: names, numbers, texts and punctuation.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::rc {

struct Token {
    enum class Kind { name, number, text, punct, end };
    Kind kind = Kind::end;
    std::string spelling;  // the name, the punctuation, or the text's UTF-8 without quotes
    std::int64_t number = 0;
    int line = 0;
};

struct LexResult {
    std::vector<Token> tokens;  // ends with a Kind::end token
    std::string error;          // empty when the whole script was read
    int error_line = 0;
};

LexResult lex_script(std::string_view text);

// UTF-8 to UTF-16; false on an invalid sequence.
bool utf8_to_utf16(std::string_view text, std::u16string& out);

}  // namespace tarvo::rc
