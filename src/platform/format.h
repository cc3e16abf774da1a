#pragma once

// printf-style formatting of UTF-16 texts, as the program's message and
// label code writes them: "%s через COM%d", "%04x.rll", "%06.3f".
//
// Supported: flags - + space 0 #, width and precision (numbers or *), length
// modifiers h l ll I64 (accepted and ignored), conversions d i u x X o c s S
// f F e E g G and %%. %s takes a UTF-16 text; a number given to %s, or a
// text given to a number conversion, is written as best it can rather than
// breaking the output.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvo::platform {

class FormatArg {
  public:
    enum class Kind { signed_int, unsigned_int, real, text };

    template <typename T>
    requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)&&(!std::is_same_v<T, char16_t>)
        FormatArg(T v) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::signed_int;
            i_ = static_cast<std::int64_t>(v);
        } else {
            kind_ = Kind::unsigned_int;
            u_ = static_cast<std::uint64_t>(v);
        }
    }
    FormatArg(bool v) : kind_(Kind::signed_int), i_(v ? 1 : 0) {}     // NOLINT
    FormatArg(char16_t v) : kind_(Kind::unsigned_int), u_(v) {}       // NOLINT
    FormatArg(double v) : kind_(Kind::real), d_(v) {}                 // NOLINT
    FormatArg(float v) : kind_(Kind::real), d_(v) {}                  // NOLINT
    FormatArg(std::u16string_view v) : kind_(Kind::text), s_(v) {}    // NOLINT
    FormatArg(const std::u16string& v) : kind_(Kind::text), s_(v) {}  // NOLINT
    FormatArg(const char16_t* v)                                      // NOLINT
        : kind_(Kind::text), s_(v ? std::u16string_view(v) : std::u16string_view(u"(null)")) {}

    Kind kind() const { return kind_; }
    std::int64_t as_signed() const;
    std::uint64_t as_unsigned() const;
    double as_real() const;
    std::u16string_view as_text() const { return s_; }

  private:
    Kind kind_;
    std::int64_t i_ = 0;
    std::uint64_t u_ = 0;
    double d_ = 0;
    std::u16string_view s_;
};

std::u16string format_args(std::u16string_view format, std::initializer_list<FormatArg> args);

// The whole formatted text.
template <typename... Args>
std::u16string format(std::u16string_view format_text, const Args&... args) {
    return format_args(format_text, {FormatArg(args)...});
}

// The formatted text when it has at most `capacity` characters, nothing
// otherwise: the behaviour of a formatter that refuses to overflow its buffer.
template <typename... Args>
std::optional<std::u16string> format_within(std::size_t capacity, std::u16string_view format_text,
                                            const Args&... args) {
    std::u16string text = format_args(format_text, {FormatArg(args)...});
    if (text.size() > capacity) {
        return std::nullopt;
    }
    return text;
}

// The formatted text cut at `capacity` characters.
template <typename... Args>
std::u16string format_cut(std::size_t capacity, std::u16string_view format_text,
                          const Args&... args) {
    std::u16string text = format_args(format_text, {FormatArg(args)...});
    if (text.size() > capacity) {
        text.resize(capacity);
    }
    return text;
}

}  // namespace tarvo::platform
