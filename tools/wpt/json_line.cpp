/*
 * Builds a JSON object as text, each field appended to body_ as soon as it is given. Every typed
 * method writes its name through key(), which also places the comma, and then its value. The
 * closing brace is added only by str(), so fields can still follow a call to it.
 */
#include "json_line.h"

#include <cmath>
#include <cstdio>

#include "platform/text.h"

namespace tarvo::wpt {
namespace {

// Tries ever more digits until the text reads back as `value`: 0.1f stops at "0.1". 9 digits
// suffice for any float and 17 for any double.
template <typename T>
std::string shortest(T value, int max_digits) {
    char buffer[40];
    for (int digits = 1; digits <= max_digits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buffer, nullptr)) == value) {
            break;
        }
    }
    return buffer;
}

}  // namespace

std::string json_quoted(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

void JsonLine::key(std::string_view name) {
    // body_ starts as "{", so length 1 means no field yet and no comma.
    if (body_.size() > 1) {
        body_ += ',';
    }
    body_ += json_quoted(name);
    body_ += ':';
}

JsonLine& JsonLine::text(std::string_view name, std::u16string_view value) {
    return text(name, platform::to_utf8(value));
}

JsonLine& JsonLine::text(std::string_view name, std::string_view value) {
    key(name);
    body_ += json_quoted(value);
    return *this;
}

JsonLine& JsonLine::integer(std::string_view name, std::int64_t value) {
    key(name);
    body_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::real(std::string_view name, float value) {
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value)) {
        return null(name);
    }
    key(name);
    body_ += shortest(value, 9);
    return *this;
}

JsonLine& JsonLine::real(std::string_view name, double value) {
    if (!std::isfinite(value)) {
        return null(name);
    }
    key(name);
    body_ += shortest(value, 17);
    return *this;
}

JsonLine& JsonLine::boolean(std::string_view name, bool value) {
    key(name);
    body_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::null(std::string_view name) {
    key(name);
    body_ += "null";
    return *this;
}

// `json` goes in unquoted and unchecked, so it must already be a complete JSON value.
JsonLine& JsonLine::raw(std::string_view name, std::string_view json) {
    key(name);
    body_ += json;
    return *this;
}

}  // namespace tarvo::wpt
