#pragma once

// JSON as the tools print it: one value after another into the writer's own
// buffer, the writer keeping the commas and the nesting; the tool prints the
// text and clears the writer, line by line or when it is done. Strings are
// UTF-8; every control character is escaped as \u00XX, valid UTF-8 passes
// through and each ill-formed piece becomes U+FFFD, so the output is always
// valid JSON. Numbers come in the forms the tools' outputs have always had
// (printf's "%.*f" and "%.*g", and the shortest "%g" that reads back),
// written without printf or its locale; a number that is not finite is null.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tarvo::tools {

// "%.*f": `decimals` (0 to 60) digits after the point.
struct Fixed {
    double value;
    int decimals;
};

// "%.*g": `digits` (1 to 17) significant digits.
struct Significant {
    double value;
    int digits;
};

// The "%.*g" with the fewest digits that reads back as the same value of the
// value's own type: 25 for 25.0f, 0.1 for 0.1f, 1e+02 for 100.0.
struct Shortest {
    explicit Shortest(float v) : value(v), single_precision(true) {}
    explicit Shortest(double v) : value(v), single_precision(false) {}
    double value;
    bool single_precision;
};

// A key known when the program is built, written as it stands: checked
// then, so that a line written many times copies it in one piece
// ("name"_key). A key that would need an escape does not compile.
class Key {
  public:
    consteval Key(const char* name, std::size_t size) : name_(name), size_(size) {
        for (std::size_t i = 0; i < size; ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
                throw "a key written as it stands needs no escape";
            }
        }
    }
    const char* data() const { return name_; }
    std::size_t size() const { return size_; }

  private:
    const char* name_;
    std::size_t size_;
};

inline namespace literals {
consteval Key operator""_key(const char* name, std::size_t size) {
    return Key(name, size);
}
}  // namespace literals

// "00" to "99", for writing numbers two digits at a time.
inline constexpr char k_digit_pairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
    "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
    "888990919293949596979899";

class JsonWriter {
  public:
    // What has been written since the last clear().
    std::string_view text() const { return {buffer_.data(), used_}; }
    // Forgets the text, keeping the room it took.
    void clear() { used_ = 0; }

    JsonWriter& begin_object() { return open('{'); }
    JsonWriter& end_object() { return close('}'); }
    JsonWriter& begin_array() { return open('['); }
    JsonWriter& end_array() { return close(']'); }
    // The key of the next value inside an object.
    JsonWriter& key(std::string_view name);
    JsonWriter& key(Key name) {
        separate();
        char* to = room(name.size() + 3);
        *to++ = '"';
        std::memcpy(to, name.data(), name.size());
        to[name.size()] = '"';
        to[name.size() + 1] = ':';
        used_ += name.size() + 3;
        after_key_ = true;
        return *this;
    }

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(bool flag) { return raw(flag ? std::string_view("true") : "false"); }
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonWriter& value(T number) {
        if constexpr (std::is_signed_v<T>) {
            if (number >= 0 && number < 1000) {
                return small_integer(static_cast<unsigned>(number));
            }
            return signed_integer(number);
        } else {
            if (number < 1000u) {
                return small_integer(static_cast<unsigned>(number));
            }
            return unsigned_integer(number);
        }
    }
    JsonWriter& value(Fixed number);
    JsonWriter& value(Significant number);
    JsonWriter& value(Shortest number);
    JsonWriter& null() { return raw("null"); }
    // Text that is JSON already.
    JsonWriter& raw(std::string_view json) {
        separate();
        put(json);
        return *this;
    }

    template <class T>
    JsonWriter& field(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }
    template <class T>
    JsonWriter& field(Key name, const T& v) {
        key(name);
        return value(v);
    }
    JsonWriter& null_field(std::string_view name) {
        key(name);
        return null();
    }

    // Ends a line of JSON lines; only between top-level values.
    JsonWriter& end_line() {
        put('\n');
        return *this;
    }

    // Objects and arrays nest up to this deep; deeper ones would lose their
    // commas (no tool comes near).
    static constexpr int k_max_depth = 64;

  private:
    template <class Quick>
    JsonWriter& rounded(double value, std::chars_format format, int precision, Quick quick);
    // 0 to 999, the most common numbers of all (satellites, angles, counts),
    // written here without a call.
    JsonWriter& small_integer(unsigned number) {
        separate();
        char* to = room(3);
        const char* pair = k_digit_pairs + 2 * (number % 100);
        if (number >= 100) {
            *to++ = static_cast<char>('0' + number / 100);
            used_ += 3;
            std::memcpy(to, pair, 2);
        } else if (number >= 10) {
            used_ += 2;
            std::memcpy(to, pair, 2);
        } else {
            used_ += 1;
            *to = pair[1];
        }
        return *this;
    }
    JsonWriter& signed_integer(std::int64_t number);
    JsonWriter& unsigned_integer(std::uint64_t number);
    void append_quoted(std::string_view text, char after);
    void append_escaped(const unsigned char* at, const unsigned char* end);

    // A comma unless the value is the first of its object or array, or
    // follows its key.
    void separate() {
        if (after_key_) {
            after_key_ = false;
        } else if (depth_ > 0) {
            const std::uint64_t bit = level_bit();
            if (filled_ & bit) {
                put(',');
            }
            filled_ |= bit;
        }
    }
    std::uint64_t level_bit() const {
        return std::uint64_t{1} << ((depth_ < k_max_depth ? depth_ : k_max_depth) - 1);
    }
    JsonWriter& open(char bracket) {
        separate();
        put(bracket);
        ++depth_;
        filled_ &= ~level_bit();
        return *this;
    }
    JsonWriter& close(char bracket) {
        put(bracket);
        depth_ -= depth_ > 0 ? 1 : 0;
        return *this;
    }

    // The buffer grows ahead of the text, so that most writes are a copy.
    char* room(std::size_t size) {
        if (buffer_.size() - used_ < size) [[unlikely]] {
            grow(size);
        }
        return buffer_.data() + used_;
    }
    // Kept out of line, so that the writes around it stay small enough to
    // be inlined.
    void grow(std::size_t size);
    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(std::string_view text) {
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
    }

    std::string buffer_ = std::string(256, '\0');
    std::size_t used_ = 0;
    // Per open object or array, a bit: whether it holds a value yet.
    std::uint64_t filled_ = 0;
    int depth_ = 0;
    bool after_key_ = false;
};

}  // namespace tarvo::tools
