/*
 * Formats printf-style text in UTF-16 from typed arguments. format_args walks the format once,
 * copies plain text, and gathers the flags, width, precision and letter of each "%" into a
 * Conversion, which it hands with the next argument to the formatter for that letter. The
 * formatters read the argument through as_signed, as_unsigned or as_real, which convert from
 * whatever kind it holds, so a letter that does not match its argument gives a converted value,
 * not misread memory. Padding comes last, in pad_number or pad_text.
 */
#include "platform/format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tarvo::platform {

// The value for "%d" and for "*". A real loses its fraction towards zero (2.9 gives 2, -2.9 gives
// -2); infinity and NaN give 0, since converting them to an integer is undefined.
std::int64_t FormatArg::as_signed() const {
    switch (kind_) {
        case Kind::signed_int:
            return i_;
        case Kind::unsigned_int:
            return static_cast<std::int64_t>(u_);
        case Kind::real:
            return std::isfinite(d_) ? static_cast<std::int64_t>(d_) : 0;
        case Kind::text:
            return 0;
    }
    return 0;
}

std::uint64_t FormatArg::as_unsigned() const {
    switch (kind_) {
        case Kind::signed_int:
            return static_cast<std::uint64_t>(i_);
        case Kind::unsigned_int:
            return u_;
        case Kind::real:
            // The step through int64_t lets a negative real wrap like a negative integer;
            // converting it directly to an unsigned type would be undefined.
            return std::isfinite(d_) ? static_cast<std::uint64_t>(static_cast<std::int64_t>(d_))
                                     : 0;
        case Kind::text:
            return 0;
    }
    return 0;
}

double FormatArg::as_real() const {
    switch (kind_) {
        case Kind::signed_int:
            return static_cast<double>(i_);
        case Kind::unsigned_int:
            return static_cast<double>(u_);
        case Kind::real:
            return d_;
        case Kind::text:
            return 0;
    }
    return 0;
}

namespace {

// One "%..." of a format: its flags, width, precision and letter.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0: "%.0d" prints nothing for the value
    // zero, while "%d" prints "0".
    int precision = -1;
    char16_t letter = 0;  // the conversion itself: d, x, f, s ...
};

// Reads a non-negative decimal number; "*" takes the next argument.
int read_number(std::u16string_view f, std::size_t& i, const FormatArg*& next,
                const FormatArg* end) {
    if (i < f.size() && f[i] == u'*') {
        ++i;
        // `next` is the caller's own cursor, so "%*.*f" takes width, precision and value from
        // three arguments in that order. A missing argument counts as 0.
        return next < end ? static_cast<int>((next++)->as_signed()) : 0;
    }
    int n = 0;
    while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
        // The cap is applied at each digit, so a long run of digits in the format can neither
        // overflow the int nor ask for an enormous padding.
        n = std::min(n * 10 + (f[i] - u'0'), 100000);
        ++i;
    }
    return n;
}

std::u16string widen(std::string_view s) {
    // Each char becomes one UTF-16 unit, which is right for ASCII; the callers here pass only
    // digits and signs made by std::to_chars.
    return std::u16string(s.begin(), s.end());
}

// Puts sign and digits together with the padding the flags ask for.
std::u16string pad_number(const Conversion& conversion, std::u16string_view sign,
                          std::u16string_view digits, bool allow_zero_pad) {
    const std::size_t body = sign.size() + digits.size();
    const std::size_t width = static_cast<std::size_t>(std::max(conversion.width, 0));
    std::u16string out;
    // The width is a minimum: longer numbers are never cut.
    if (body >= width) {
        out.append(sign).append(digits);
    } else if (conversion.left) {
        out.append(sign).append(digits).append(width - body, u' ');
    } else if (conversion.zero && allow_zero_pad) {
        // Zeros go between sign and digits: -42 with "%05d" has a body of 3, so two zeros are
        // added and the result is "-0042".
        out.append(sign).append(width - body, u'0').append(digits);
    } else {
        out.append(width - body, u' ').append(sign).append(digits);
    }
    return out;
}

std::u16string pad_text(const Conversion& conversion, std::u16string_view text) {
    const std::size_t width = static_cast<std::size_t>(std::max(conversion.width, 0));
    // Width counts UTF-16 units, so a character stored as a surrogate pair counts as two.
    if (text.size() >= width) {
        return std::u16string(text);
    }
    std::u16string out;
    if (conversion.left) {
        out.append(text).append(width - text.size(), u' ');
    } else {
        out.append(width - text.size(), conversion.zero ? u'0' : u' ').append(text);
    }
    return out;
}

std::u16string format_integer(const Conversion& conversion, const FormatArg& arg) {
    const char16_t c = conversion.letter;
    std::u16string_view sign;
    std::uint64_t magnitude = 0;
    int base = 10;
    if (c == u'd' || c == u'i') {
        const std::int64_t v = arg.as_signed();
        // The negation is done in unsigned arithmetic because the magnitude of the lowest int64_t,
        // 2^63, does not fit a signed 64-bit value.
        magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        if (v < 0) {
            sign = u"-";
        } else if (conversion.plus) {
            sign = u"+";
        } else if (conversion.space) {
            sign = u" ";
        }
    } else {
        // Unsigned conversions show a negative int as its 32-bit pattern,
        // as the device's 32-bit formatter does.
        const std::uint64_t u = arg.as_unsigned();
        // -1 with "%x" gives "ffffffff" and with "%u" 4294967295. A value below INT32_MIN does not
        // fit 32 bits and keeps its full 64-bit pattern.
        magnitude = (arg.kind() == FormatArg::Kind::signed_int && arg.as_signed() < 0 &&
                     arg.as_signed() >= INT32_MIN)
                        ? (u & 0xFFFFFFFFu)
                        : u;
        base = (c == u'x' || c == u'X') ? 16 : (c == u'o' ? 8 : 10);
    }
    // The longest result is a 64-bit value in octal, 22 digits, so the buffer always suffices.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, base);
    std::string digits(buf, end);
    if (c == u'X') {
        for (char& d : digits) {
            d = static_cast<char>(std::toupper(static_cast<unsigned char>(d)));
        }
    }
    // Precision is a minimum count of digits: 7 with "%.3d" becomes "007", and zero with a
    // precision of 0 becomes empty text.
    if (conversion.precision >= 0) {
        if (conversion.precision == 0 && magnitude == 0) {
            digits.clear();
        } else if (digits.size() < static_cast<std::size_t>(conversion.precision)) {
            digits.insert(0, static_cast<std::size_t>(conversion.precision) - digits.size(), '0');
        }
    }
    // The hexadecimal prefix travels as the sign, so zero padding falls behind it: 255 with
    // "%#06x" gives "0x00ff". Octal gets a leading digit instead, 8 becoming "010". Zero gets no
    // prefix.
    if (conversion.alternate && magnitude != 0) {
        if (c == u'x') {
            sign = u"0x";
        } else if (c == u'X') {
            sign = u"0X";
        } else if (c == u'o') {
            digits = "0" + digits;
        }
    }
    // A given precision switches the zero flag off, as in C: 7 with "%05.3d" is padded with spaces
    // to "  007".
    return pad_number(conversion, sign, widen(digits), conversion.precision < 0);
}

std::u16string format_real(const Conversion& conversion, const FormatArg& arg) {
    const double v = arg.as_real();
    const char16_t c = conversion.letter;
    const bool upper = c == u'F' || c == u'E' || c == u'G';
    std::u16string_view sign;
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
    // prints as "-0.000000". NaN never shows a minus.
    if (std::signbit(v) && !std::isnan(v)) {
        sign = u"-";
    } else if (conversion.plus) {
        sign = u"+";
    } else if (conversion.space) {
        sign = u" ";
    }
    const double magnitude = std::fabs(v);
    if (!std::isfinite(magnitude)) {
        std::u16string text = std::isnan(v) ? u"nan" : u"inf";
        if (upper) {
            text = std::isnan(v) ? u"NAN" : u"INF";
        }
        // Words are not zero-padded: "%05f" gives "  inf", not "00inf".
        return pad_number(conversion, sign, text, false);
    }
    // Six decimals are the default, as in C. The limit of 60 fits the buffer below: the largest
    // double has 309 digits before the point, so fixed notation needs at most 309 + 1 + 60 = 370
    // characters.
    const int precision = conversion.precision < 0 ? 6 : std::min(conversion.precision, 60);
    char buf[400];
    std::to_chars_result r{};
    if (c == u'f' || c == u'F') {
        r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, precision);
    } else if (c == u'e' || c == u'E') {
        r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                          precision);
    } else {
        // The general form counts significant digits, of which there must be at least one, so a
        // precision of 0 is read as 1.
        r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::general,
                          precision == 0 ? 1 : precision);
    }
    if (r.ec != std::errc()) {
        return pad_number(conversion, sign, u"?", false);
    }
    std::string digits(buf, r.ptr);
    if (conversion.alternate && precision == 0 && digits.find('.') == std::string::npos) {
        digits += '.';
    }
    // std::to_chars writes a lower-case exponent letter, so "%E" and "%G" are raised afterwards.
    if (upper) {
        for (char& d : digits) {
            d = static_cast<char>(std::toupper(static_cast<unsigned char>(d)));
        }
    }
    return pad_number(conversion, sign, widen(digits), true);
}

std::u16string format_text_arg(const Conversion& conversion, const FormatArg& arg) {
    std::u16string text;
    if (arg.kind() == FormatArg::Kind::text) {
        text = arg.as_text();
    } else {
        // A number given to "%s" is first formatted plainly. Width and precision are cleared in
        // the copy because for "%s" they apply to the finished text: 1234 with "%.2s" gives "12",
        // and padding is added once, at the end.
        Conversion number = conversion;
        number.letter = arg.kind() == FormatArg::Kind::real ? u'g' : u'd';
        number.width = 0;
        number.precision = -1;
        text = arg.kind() == FormatArg::Kind::real ? format_real(number, arg)
                                                   : format_integer(number, arg);
    }
    if (conversion.precision >= 0 && text.size() > static_cast<std::size_t>(conversion.precision)) {
        text.resize(static_cast<std::size_t>(conversion.precision));
    }
    return pad_text(conversion, text);
}

std::u16string format_char(const Conversion& conversion, const FormatArg& arg) {
    std::u16string text;
    if (arg.kind() == FormatArg::Kind::text) {
        text = arg.as_text().substr(0, 1);
    } else {
        // Only the low 16 bits make the character: 65601 is 0x10041 and gives "A" (0x41).
        text = static_cast<char16_t>(arg.as_unsigned() & 0xFFFF);
    }
    return pad_text(conversion, text);
}

}  // namespace

std::u16string format_args(std::u16string_view f, std::initializer_list<FormatArg> args) {
    std::u16string out;
    out.reserve(f.size() + 16);
    const FormatArg* next = args.begin();
    const FormatArg* const end = args.end();
    static const FormatArg k_missing(std::u16string_view{});
    std::size_t i = 0;
    while (i < f.size()) {
        if (f[i] != u'%') {
            out += f[i++];
            continue;
        }
        const std::size_t start = i++;
        Conversion conversion;
        // Flags may come in any order and repeat. A "0" here is a flag, so in "%08d" the width
        // read next is 8.
        for (; i < f.size(); ++i) {
            const char16_t flag = f[i];
            if (flag == u'-') {
                conversion.left = true;
            } else if (flag == u'+') {
                conversion.plus = true;
            } else if (flag == u' ') {
                conversion.space = true;
            } else if (flag == u'0') {
                conversion.zero = true;
            } else if (flag == u'#') {
                conversion.alternate = true;
            } else {
                break;
            }
        }
        conversion.width = read_number(f, i, next, end);
        // Only "*" can give a negative width, since a written "-" was taken as a flag. An argument
        // of -8 means left-aligned in 8 places.
        if (conversion.width < 0) {
            conversion.left = true;
            conversion.width = -conversion.width;
        }
        if (i < f.size() && f[i] == u'.') {
            ++i;
            conversion.precision = std::max(read_number(f, i, next, end), 0);
        }
        // Size prefixes are skipped without effect, because each argument carries its own type;
        // "%ld", "%hd" and "%I64d" all act as "%d".
        while (i < f.size() && (f[i] == u'h' || f[i] == u'l' || f[i] == u'L' || f[i] == u'w')) {
            ++i;
        }
        if (f.substr(i).starts_with(u"I64")) {
            i += 3;
        }
        // The format ended inside a conversion, so its beginning is copied as written: "50%" stays
        // "50%".
        if (i >= f.size()) {
            out.append(f.substr(start));
            break;
        }
        conversion.letter = f[i++];
        // "%%" must not use up an argument, or the conversions after it would be shifted by one.
        const FormatArg& arg = (conversion.letter != u'%' && next < end) ? *next++ : k_missing;
        switch (conversion.letter) {
            case u'%':
                out += u'%';
                break;
            case u'd':
            case u'i':
            case u'u':
            case u'x':
            case u'X':
            case u'o':
                out += format_integer(conversion, arg);
                break;
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G':
                out += format_real(conversion, arg);
                break;
            case u's':
            case u'S':
                out += format_text_arg(conversion, arg);
                break;
            case u'c':
            case u'C':
                out += format_char(conversion, arg);
                break;
            default:
                // Not a conversion: keep the text as written.
                out.append(f.substr(start, i - start));
                break;
        }
    }
    return out;
}

}  // namespace tarvo::platform
