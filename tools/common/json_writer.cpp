#include "common/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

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

// A number as printf rounds it, taken from the double scaled by a power of
// ten to the integer of the digits kept: many times cheaper than the general
// rounding. Where 10^n is exact in a double (n up to 22), the scaled value is
// off by at most half a unit in its last place, so its rounding to the
// nearest integer is the exact one unless the value lies that close to a
// half; those, and scales beyond, go to the general rounding.
struct Decimal {
    bool negative = false;
    char buffer[24] = {};
    const char* digits = buffer + sizeof buffer;  // none: zero
    int count = 0;
    int exponent = 0;  // of the first digit

    // "%.*f" of the rounded value, its last digit that of 10^-decimals.
    char* write_fixed(char* to, int decimals) const {
        if (negative) {
            *to++ = '-';
        }
        const int whole = count - decimals;  // digits before the point
        if (whole > 0) {
            to = std::copy(digits, digits + whole, to);
        } else {
            *to++ = '0';
        }
        if (decimals > 0) {
            *to++ = '.';
            if (whole < 0) {
                to = std::fill_n(to, -whole, '0');
            }
            const int skipped = std::max(whole, 0);
            to = std::copy(digits + skipped, digits + count, to);
        }
        return to;
    }

    // "%.*g" of the value rounded to `precision` digits: printf's choice of
    // the plain or the exponent form, trailing zeros dropped.
    char* write_general(char* to, int precision) const {
        if (negative) {
            *to++ = '-';
        }
        if (exponent < -4 || exponent >= precision) {
            *to++ = digits[0];
            if (count > 1) {
                *to++ = '.';
                to = std::copy(digits + 1, digits + count, to);
            }
            *to++ = 'e';
            *to++ = exponent < 0 ? '-' : '+';
            const int magnitude = exponent < 0 ? -exponent : exponent;
            if (magnitude < 10) {
                *to++ = '0';
            }
            return std::to_chars(to, to + 4, magnitude).ptr;
        }
        if (exponent < 0) {
            *to++ = '0';
            *to++ = '.';
            to = std::fill_n(to, -exponent - 1, '0');
            return std::copy(digits, digits + count, to);
        }
        const int whole = exponent + 1;
        if (count <= whole) {
            to = std::copy(digits, digits + count, to);
            return std::fill_n(to, whole - count, '0');
        }
        to = std::copy(digits, digits + whole, to);
        *to++ = '.';
        return std::copy(digits + whole, digits + count, to);
    }
};

constexpr double k_exact_tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int k_largest_exact_ten = 22;

// `magnitude` × 10^power, correctly rounded, where 10^|power| is exact.
std::optional<double> times_ten_to(double magnitude, int power) {
    if (power > k_largest_exact_ten || power < -k_largest_exact_ten) {
        return std::nullopt;
    }
    return power >= 0 ? magnitude * k_exact_tens[power] : magnitude / k_exact_tens[-power];
}

// A scaled value rounded to the nearest integer, where that is certain: below
// 10^15, and not within the scaling's error (2^-52 of it, to spare) of a half.
std::optional<std::uint64_t> certain_round(double scaled) {
    if (!(scaled < 1e15)) {
        return std::nullopt;
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;  // exact below 2^53
    if (std::fabs(fraction - 0.5) <= scaled * 0x1p-52) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1u : 0u);
}

// The digits of `n` into `d`, the last standing for 10^last_power.
void set_digits(Decimal& d, std::uint64_t n, int last_power) {
    // Two digits a step: each step waits on the division before it.
    char* first = d.buffer + sizeof d.buffer;
    for (; n >= 100; n /= 100) {
        first -= 2;
        std::memcpy(first, k_digit_pairs + 2 * (n % 100), 2);
    }
    if (n >= 10) {
        first -= 2;
        std::memcpy(first, k_digit_pairs + 2 * n, 2);
    } else if (n > 0) {
        *--first = static_cast<char>('0' + n);
    }
    d.digits = first;
    d.count = static_cast<int>(d.buffer + sizeof d.buffer - first);
    d.exponent = d.count - 1 + last_power;
}

// `v` rounded to `decimals` places, where the quick way is certain.
std::optional<Decimal> fixed_decimal(double v, int decimals) {
    const std::optional<double> scaled = times_ten_to(std::fabs(v), decimals);
    const std::optional<std::uint64_t> n = scaled ? certain_round(*scaled) : std::nullopt;
    if (!n) {
        return std::nullopt;
    }
    Decimal d;
    d.negative = std::signbit(v);
    set_digits(d, *n, -decimals);
    return d;
}

// `v` rounded to `precision` significant digits, where the quick way is
// certain; trailing zeros dropped.
std::optional<Decimal> general_decimal(double v, int precision) {
    if (precision > 15 || std::fpclassify(v) != FP_NORMAL) {
        return std::nullopt;
    }
    const double magnitude = std::fabs(v);
    const double limit = k_exact_tens[precision];
    // The power of the first digit, from the binary one: this or one more.
    int first = static_cast<int>(std::floor(std::ilogb(magnitude) * 0.30102999566398120));
    std::optional<double> scaled = times_ten_to(magnitude, precision - 1 - first);
    if (scaled && *scaled >= limit) {
        ++first;
        scaled = times_ten_to(magnitude, precision - 1 - first);
    }
    if (!scaled || *scaled < k_exact_tens[precision - 1]) {
        return std::nullopt;  // the first digit was not where it was sought
    }
    std::optional<std::uint64_t> n = certain_round(*scaled);
    if (!n) {
        return std::nullopt;
    }
    if (static_cast<double>(*n) >= limit) {  // 9.99... rounded up to 10.0...
        *n /= 10;
        ++first;
    }
    Decimal d;
    d.negative = std::signbit(v);
    set_digits(d, *n, first - precision + 1);
    while (d.count > 1 && d.digits[d.count - 1] == '0') {
        --d.count;
    }
    return d;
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

void JsonWriter::grow(std::size_t size) {
    buffer_.resize(2 * buffer_.size() + size);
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

// A rounded number: the quick way where it is certain (it gives null
// otherwise), else std::to_chars to the precision.
template <class Quick>
JsonWriter& JsonWriter::rounded(double value, std::chars_format format, int precision,
                                Quick quick) {
    if (!std::isfinite(value)) {
        return null();
    }
    separate();
    char* const at = room(k_number_room);
    char* end = quick(at);
    if (end == nullptr) {
        end = std::to_chars(at, at + k_number_room, value, format, precision).ptr;
    }
    used_ += static_cast<std::size_t>(end - at);
    return *this;
}

JsonWriter& JsonWriter::value(Fixed number) {
    const int decimals = std::clamp(number.decimals, 0, 60);
    return rounded(number.value, std::chars_format::fixed, decimals, [&](char* at) -> char* {
        const std::optional<Decimal> d = fixed_decimal(number.value, decimals);
        return d ? d->write_fixed(at, decimals) : nullptr;
    });
}

JsonWriter& JsonWriter::value(Significant number) {
    const int digits = std::clamp(number.digits, 1, 17);
    return rounded(number.value, std::chars_format::general, digits, [&](char* at) -> char* {
        const std::optional<Decimal> d = general_decimal(number.value, digits);
        return d ? d->write_general(at, digits) : nullptr;
    });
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
