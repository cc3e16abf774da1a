/*
 * Cuts script text into tokens in one pass, and converts UTF-8 to UTF-16 for those who use the
 * tokens. The Lexer alternates between skipping blanks or comments and cutting one token, sharing
 * a position and a line counter among its methods. The first problem is stored in error_, which
 * ends the loop and is returned with its line; nothing is thrown. The conversion is independent of
 * the Lexer and strict about what it accepts.
 */
#include "rc/script_lexer.h"

#include <cctype>

namespace tarvo::rc {
namespace {

// The casts here and below matter because the ctype functions are undefined for negative values,
// which bytes above 0x7F become where char is signed.
bool is_name_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

class Lexer {
  public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // The end token is added only when the whole text was read. After an error the list lacks it
    // and may finish with a half-read token, so callers have to look at the error before using the
    // tokens.
    LexResult run() {
        LexResult result;
        while (error_.empty()) {
            skip_blanks_and_comments();
            if (!error_.empty()) {
                break;
            }
            if (at_end()) {
                result.tokens.push_back({Token::Kind::end, {}, 0, line_});
                break;
            }
            result.tokens.push_back(next_token());
        }
        result.error = error_;
        result.error_line = line_;
        return result;
    }

  private:
    bool at_end() const { return pos_ >= text_.size(); }
    // Past the end this gives a null character, so looking ahead needs no bounds check. The text
    // may itself contain such a byte, so loops ask at_end() as well.
    char peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    // The one place that moves forward, so that no newline escapes the line count. There must be a
    // character left.
    char advance() {
        const char c = text_[pos_++];
        if (c == '\n') {
            ++line_;
        }
        return c;
    }

    void skip_blanks_and_comments() {
        while (!at_end()) {
            const char c = peek();
            if (std::isspace(static_cast<unsigned char>(c))) {
                advance();
            } else if (c == '/' && peek(1) == '/') {
                while (!at_end() && peek() != '\n') {
                    advance();
                }
            } else if (c == '/' && peek(1) == '*') {
                // An unclosed comment runs to the end of the script, so the error is put back on
                // the line where it opened.
                const int start = line_;
                advance();
                advance();
                while (!at_end() && !(peek() == '*' && peek(1) == '/')) {
                    advance();
                }
                if (at_end()) {
                    line_ = start;
                    error_ = "unterminated comment";
                    return;
                }
                advance();
                advance();
            } else {
                return;
            }
        }
    }

    // Expects a character that is neither blank nor the start of a comment. The line is taken
    // before reading. An unexpected character is left unconsumed, and run() stops because error_
    // is set.
    Token next_token() {
        Token token;
        token.line = line_;
        const char c = peek();
        if (is_name_start(c)) {
            token.kind = Token::Kind::name;
            while (!at_end() && is_name_char(peek())) {
                token.spelling += advance();
            }
        } else if (is_digit(c)) {
            token.kind = Token::Kind::number;
            read_number(token);
        } else if (c == '"') {
            token.kind = Token::Kind::text;
            // Signs are tokens of their own, so "-5" arrives as "-" and 5 and the parser puts them
            // together.
            read_text(token);
        } else if (std::string_view(",|(){}-+").find(c) != std::string_view::npos) {
            token.kind = Token::Kind::punct;
            token.spelling = std::string(1, advance());
        } else {
            error_ = std::string("unexpected character '") + c + "'";
        }
        return token;
    }

    // Decimal, or hexadecimal after 0x: "0x1F" goes 1, then 1 * 16 + 15 = 31. A leading zero does
    // not mean octal, so "010" is 10.
    void read_number(Token& token) {
        int base = 10;
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            base = 16;
            advance();
            advance();
        }
        std::uint64_t value = 0;
        int digits = 0;
        while (!at_end() && std::isxdigit(static_cast<unsigned char>(peek()))) {
            const char d = peek();
            const int digit = is_digit(d) ? d - '0' : std::tolower(d) - 'a' + 10;
            // Hex letters end a decimal number; in "12ab" reading stops at "a", which then fails
            // the test for a following name character.
            if (digit >= base) {
                break;
            }
            advance();
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            // Testing after each digit keeps the 64-bit value from overflowing. 4294967295 is the
            // largest number accepted.
            if (value > 0xFFFFFFFFull) {
                error_ = "number too large";
                return;
            }
            ++digits;
        }
        // Resource compilers accept an L suffix on numbers.
        if (peek() == 'L' || peek() == 'l') {
            advance();
        }
        // Catches "0x" without digits and anything glued to the number, such as the second L in
        // "12LL".
        if (digits == 0 || is_name_char(peek())) {
            error_ = "malformed number";
            return;
        }
        token.number = static_cast<std::int64_t>(value);
    }

    // The spelling receives the text with quotes removed and escapes resolved; other bytes, UTF-8
    // included, are copied as they are.
    void read_text(Token& token) {
        advance();  // opening quote
        while (true) {
            // The newline is only looked at, not consumed, so the error carries the line of the
            // text itself.
            if (at_end() || peek() == '\n') {
                error_ = "unterminated text";
                return;
            }
            const char c = advance();
            if (c == '"') {
                // A doubled quote stands for one quote inside the text: "a""b" yields a"b.
                if (peek() == '"') {
                    advance();
                    token.spelling += '"';
                    continue;
                }
                return;
            }
            if (c == '\\') {
                // A backslash as the last character of the script becomes a null character here
                // and ends in the unknown escape error.
                const char e = at_end() ? '\0' : advance();
                switch (e) {
                    case 'n':
                        token.spelling += '\n';
                        break;
                    case 't':
                        token.spelling += '\t';
                        break;
                    case 'r':
                        token.spelling += '\r';
                        break;
                    case '\\':
                        token.spelling += '\\';
                        break;
                    case '"':
                        token.spelling += '"';
                        break;
                    default:
                        error_ = std::string("unknown escape \\") + e;
                        return;
                }
                continue;
            }
            token.spelling += c;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string error_;
};

}  // namespace

LexResult lex_script(std::string_view text) {
    return Lexer(text).run();
}

// Replaces the contents of `out`. When the answer is false, `out` holds whatever was converted
// before the bad sequence.
bool utf8_to_utf16(std::string_view text, std::u16string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        // The high bits of the first byte tell how many continuation bytes follow. A continuation
        // byte in first place, or 0xF8 and above, matches no case and is refused.
        if (b0 < 0x80) {
            code = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            code = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            code = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            code = b0 & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 =
            // 0xE9.
            code = (code << 6) | (b & 0x3F);
        }
        // Indexed by the number of continuation bytes, the smallest code that needs that length.
        // It refuses overlong forms such as C0 80, which would decode to 0. Surrogate codes are
        // refused too, so surrogates in the output come only from the split below.
        constexpr char32_t k_minimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < k_minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        // Codes beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
        // upper ten bits 0x3D give 0xD83D and lower ten 0x200 give 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += 1 + static_cast<std::size_t>(extra);
    }
    return true;
}

}  // namespace tarvo::rc
