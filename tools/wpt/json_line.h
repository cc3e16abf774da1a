#pragma once

// One JSON object written on one line, field by field, for the tool's
// line-per-record output.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::wpt {

class JsonLine {
  public:
    JsonLine& text(std::string_view key, std::u16string_view value);
    JsonLine& text(std::string_view key, std::string_view value);
    JsonLine& integer(std::string_view key, std::int64_t value);
    // Shortest text that reads back as the same value; null when not finite.
    JsonLine& real(std::string_view key, float value);
    JsonLine& real(std::string_view key, double value);
    JsonLine& boolean(std::string_view key, bool value);
    JsonLine& null(std::string_view key);
    JsonLine& raw(std::string_view key, std::string_view json);

    // The object with its closing brace, without a line feed.
    std::string str() const { return body_ + "}"; }

  private:
    void key(std::string_view name);
    std::string body_ = "{";
};

std::string json_quoted(std::string_view utf8);

}  // namespace tarvo::wpt
