/*
 * Reads receiver captures in two ways: whole into a string, which receiver_lines() then cuts up,
 * or piece by piece through ReceiverLogReader and its one block. Both ways of cutting leave out
 * lines that start with '#' and keep the newline on the others. A reader is opened first, then
 * next() is called until it returns false, and error() then tells a failed read from the end.
 */
#include "receiver_log_file.h"

#include <cerrno>
#include <cstring>

#include "platform/file_mapping.h"
#include "platform/text.h"

namespace tarvo::nmea_tool {

// The views point into `content`, which must outlive them. "#a\nb\nc" gives "b\n" and "c".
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

bool ReceiverLogReader::open(const std::string& path, std::string& error) {
    path_ = path;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Moves what is left to the front of the block and reads after it.
bool ReceiverLogReader::fill() {
    if (at_end_ || !file_) {
        return false;
    }
    // The two ranges may overlap, hence memmove. Views handed out by next() are overwritten here.
    std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // next() calls this only while the block has room, so a count of 0 means the end or an error.
    const std::size_t got = std::fread(block_.data() + end_, 1, block_.size() - end_, file_.get());
    end_ += got;
    if (got == 0) {
        at_end_ = true;
        if (std::ferror(file_.get())) {
            error_ = "cannot read " + path_ + ": " + std::strerror(errno);
        }
        return false;
    }
    return true;
}

// The view is valid only until the next call.
bool ReceiverLogReader::next(std::string_view& line) {
    for (;;) {
        const char* from = block_.data() + begin_;
        const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
        std::size_t length = 0;
        if (newline != nullptr) {
            length = static_cast<std::size_t>(newline - from) + 1;
        } else if (end_ - begin_ == block_.size() || (at_end_ && begin_ < end_)) {
            length = end_ - begin_;  // a piece of a long line, or the last line
        } else if (fill()) {
            // Goes round again because fill() has moved the bytes that `from` pointed to.
            continue;
        } else if (begin_ < end_) {
            continue;  // the end came: what is left is the last line
        } else {
            return false;
        }
        const bool starts = line_start_;
        line_start_ = from[length - 1] == '\n';
        begin_ += length;
        // Only the first piece of a line decides, so a long note is skipped to its end and a '#'
        // that happens to begin a later piece does not start one.
        if (starts) {
            skipping_ = from[0] == '#';
        }
        if (!skipping_) {
            line = std::string_view(from, length);
            return true;
        }
    }
}

bool read_whole_file(const std::string& path, std::string& content, std::string& error) {
    const platform::FileMapping mapping = platform::FileMapping::open(platform::from_utf8(path));
    if (!mapping.is_open()) {
        error = "cannot read " + path + ": " + std::strerror(mapping.error());
        return false;
    }
    const platform::ByteView view = mapping.view();
    // Copied, because the mapping ends with this function.
    content.assign(reinterpret_cast<const char*>(view.data()), view.size());
    return true;
}

}  // namespace tarvo::nmea_tool
