#include "common/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tarvo::tools {

namespace {

constexpr char k_hex_digits[] = "0123456789abcdef";
constexpr std::string_view k_replacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence that starts at `at` (a byte of
// 0x80 or more), or 0 with `bad` set to the length of its longest
// ill-formed start, which is replaced as one piece.
std::size_t utf8_sequence(const unsigned char* at, const unsigned char* end, std::size_t& bad) {
    struct Lead {
        unsigned char first;
        unsigned char last;
        std::size_t length;
        unsigned char second_low;   // the second byte's range, narrower for a
        unsigned char second_high;  // few leads (no overlongs, no surrogates)
    };
    static constexpr Lead k_leads[] = {
        {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
        {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
        {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
    };
    const unsigned char lead = *at;
    const auto found = std::find_if(std::begin(k_leads), std::end(k_leads), [lead](const Lead& l) {
        return lead >= l.first && lead <= l.last;
    });
    bad = 1;
    if (found == std::end(k_leads)) {
        return 0;
    }
    for (std::size_t i = 1; i < found->length; ++i) {
        const unsigned char low = i == 1 ? found->second_low : 0x80;
        const unsigned char high = i == 1 ? found->second_high : 0xBF;
        if (at + i == end || at[i] < low || at[i] > high) {
            bad = i;
            return 0;
        }
    }
    return found->length;
}

// Room for any double in "%.60f".
constexpr std::size_t k_number_room = 400;

// Bytes that stand for themselves: printable ASCII but the quote and the
// backslash.
constexpr std::array<bool, 256> k_plain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    }
    return plain;
}();

// How many bytes from the start of [begin, end) are plain.
std::size_t plain_prefix(const unsigned char* const begin, const unsigned char* const end) {
    const unsigned char* at = begin;
    while (at < end && k_plain[*at]) {
        ++at;
    }
    return static_cast<std::size_t>(at - begin);
}

}  // namespace

void JsonWriter::append_escaped(const unsigned char* at, const unsigned char* const end) {
    const auto* plain = at;  // start of the bytes not yet copied
    const auto flush_plain = [&] {
        put(std::string_view(reinterpret_cast<const char*>(plain),
                             static_cast<std::size_t>(at - plain)));
    };
    while (at < end) {
        const unsigned char c = *at;
        if (k_plain[c]) {
            ++at;
            continue;
        }
        std::size_t bad = 0;
        if (c >= 0x80) {
            if (const std::size_t length = utf8_sequence(at, end, bad)) {
                at += length;
                continue;
            }
        }
        flush_plain();
        if (c >= 0x80) {
            put(k_replacement);
            at += bad;
        } else if (c == '"' || c == '\\') {
            put('\\');
            put(static_cast<char>(c));
            ++at;
        } else {
            const char escape[] = {'\\', 'u', '0', '0', k_hex_digits[c >> 4], k_hex_digits[c & 15]};
            put(std::string_view(escape, sizeof escape));
            ++at;
        }
        plain = at;
    }
    flush_plain();
}

// `text` quoted, then `after` unless it is 0. Keys and most texts need no
// escape at all and go in with one copy.
void JsonWriter::append_quoted(std::string_view text, char after) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const std::size_t plain = plain_prefix(begin, end);
    if (plain == text.size()) {
        char* to = room(text.size() + 3);
        *to++ = '"';
        std::memcpy(to, text.data(), text.size());
        to += text.size();
        *to++ = '"';
        *to = after;
        used_ += text.size() + (after != 0 ? 3 : 2);
        return;
    }
    put('"');
    put(text.substr(0, plain));
    append_escaped(begin + plain, end);
    put('"');
    if (after != 0) {
        put(after);
    }
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    append_quoted(name, ':');
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    separate();
    append_quoted(text, 0);
    return *this;
}

JsonWriter& JsonWriter::signed_integer(std::int64_t number) {
    separate();
    char* const at = room(24);
    used_ += static_cast<std::size_t>(std::to_chars(at, at + 24, number).ptr - at);
    return *this;
}

JsonWriter& JsonWriter::unsigned_integer(std::uint64_t number) {
    separate();
    char* const at = room(24);
    used_ += static_cast<std::size_t>(std::to_chars(at, at + 24, number).ptr - at);
    return *this;
}

JsonWriter& JsonWriter::value(Fixed number) {
    if (!std::isfinite(number.value)) {
        return null();
    }
    separate();
    char* const at = room(k_number_room);
    used_ += static_cast<std::size_t>(std::to_chars(at, at + k_number_room, number.value,
                                                    std::chars_format::fixed,
                                                    std::clamp(number.decimals, 0, 60))
                                          .ptr -
                                      at);
    return *this;
}

JsonWriter& JsonWriter::value(Significant number) {
    if (!std::isfinite(number.value)) {
        return null();
    }
    separate();
    char* const at = room(k_number_room);
    used_ += static_cast<std::size_t>(std::to_chars(at, at + k_number_room, number.value,
                                                    std::chars_format::general,
                                                    std::clamp(number.digits, 1, 17))
                                          .ptr -
                                      at);
    return *this;
}

JsonWriter& JsonWriter::value(Shortest number) {
    const double v = number.value;
    if (!std::isfinite(v)) {
        return null();
    }
    // The fewest digits that read back: no fewer than the shortest form of
    // the double has, so a double mostly takes one try; a float is read
    // back through a double, so its search starts at one digit.
    int digits = 1;
    int most = 9;
    char buffer[k_number_room];
    if (!number.single_precision) {
        most = 17;
        const auto shortest =
            std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
        const std::string_view mantissa(buffer, static_cast<std::size_t>(shortest.ptr - buffer));
        digits =
            static_cast<int>(std::count_if(mantissa.begin(), mantissa.begin() + mantissa.find('e'),
                                           [](char c) { return c >= '0' && c <= '9'; }));
    }
    std::to_chars_result written{};
    for (; digits <= most; ++digits) {
        written =
            std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits);
        double back = 0;
        std::from_chars(buffer, written.ptr, back);
        if (number.single_precision ? static_cast<float>(back) == static_cast<float>(v)
                                    : back == v) {
            break;
        }
    }
    return raw(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
}

}  // namespace tarvo::tools
