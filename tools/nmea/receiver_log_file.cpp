#include "receiver_log_file.h"

#include <cstring>

#include "platform/file_mapping.h"
#include "platform/text.h"

namespace tarvo::nmea_tool {

std::vector<std::string_view> receiver_lines(std::string_view content) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t newline = content.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? content.size() : newline + 1;
        const std::string_view line = content.substr(start, end - start);
        if (line.front() != '#') {
            lines.push_back(line);
        }
        start = end;
    }
    return lines;
}

bool read_whole_file(const std::string& path, std::string& content, std::string& error) {
    const platform::FileMapping mapping = platform::FileMapping::open(platform::from_utf8(path));
    if (!mapping.is_open()) {
        error = "cannot read " + path + ": " + std::strerror(mapping.error());
        return false;
    }
    const platform::ByteView view = mapping.view();
    content.assign(reinterpret_cast<const char*>(view.data()), view.size());
    return true;
}

}  // namespace tarvo::nmea_tool
