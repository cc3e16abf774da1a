#pragma once

// Just enough JSON for the inspector's output: strings are escaped, numbers
// written with the precision the reader of the output needs.

#include <cstdio>
#include <string>
#include <string_view>

namespace tarvo::trvtool {

inline void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

inline void append_degrees(std::string& out, double degrees) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7f", degrees);
    out += buffer;
}

}  // namespace tarvo::trvtool
