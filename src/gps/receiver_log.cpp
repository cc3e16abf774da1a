/*
 * Keeps a running text log in UTF-16, low byte first, and turns the content of such a log back
 * into the byte blocks it records. Lines go through one shared log object that opens its file when
 * a line needs it, holds it open and moves it aside at the size limit. Received bytes are escaped
 * to keep each block on one line; reading back finds the marked lines and undoes the escapes. The
 * byte order mark should be checked before parsing, which skips the first two bytes unseen.
 */
#include "gps/receiver_log.h"

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "gps/detail/never_destroyed.h"
#include "gps/nmea_numbers.h"
#include "platform/clock.h"
#include "platform/device_folders.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace tarvo::gps {

namespace {

constexpr std::u16string_view k_separator = u"-----------------------\r\n";
constexpr int k_version[4] = {1, 0, 25, 5};

class ReceiverLog {
  public:
    void write_line(std::u16string_view message) {
        const std::lock_guard<std::mutex> hold(mutex_);
        const platform::SystemTime local = platform::local_time();
        // The size is tested before the write, so a file can pass the limit by its last line.
        // Rotating leaves the file closed, which makes the next test open a new one.
        if (file_.is_open() && size_ >= k_log_size_limit) {
            rotate();
        }
        if (!file_.is_open() && !open(local)) {
            return;
        }
        write_prefixed(local, message);
    }

    void close() {
        const std::lock_guard<std::mutex> hold(mutex_);
        file_.close();
    }

  private:
    static std::u16string path_of(std::u16string_view name) {
        return platform::path_join(platform::device_root(), name);
    }

    // A receiver sending junk or endless lines fills the log by megabytes a
    // minute: past the limit it becomes the one previous file and a new log
    // starts (with its separator, version and date).
    void rotate() {
        file_.close();
        const std::u16string path = path_of(k_log_file_name);
        const std::u16string previous = path_of(k_previous_log_file_name);
        // If the old log cannot be moved aside it is deleted, so that logging goes on at the price
        // of its content.
        if (!platform::replace_file(path, previous)) {
            platform::remove_file(path);
        }
    }

    // Opened once for the rest of the process; a failed open is tried again
    // with the next line, so a log folder that appears later still gets it.
    bool open(const platform::SystemTime& local) {
        const std::u16string path = path_of(k_log_file_name);
        file_ = platform::File::open(path, platform::File::Mode::open_existing);
        // Only a missing file is created; after another error, create_always could wipe a log that
        // exists.
        if (!file_.is_open() && file_.error() == ENOENT) {
            file_ = platform::File::open(path, platform::File::Mode::create_always);
        }
        if (!file_.is_open()) {
            return false;
        }
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(platform::native_path(path), error);
        size_ = 0;
        if (error || size == 0) {
            write_text(u"\uFEFF");
        } else {
            // Writing continues behind the earlier content, whose size counts towards the limit.
            file_.seek(size);
            size_ = size;
        }
        write_text(k_separator);
        write_prefixed(local, platform::format(u"Version: %d.%d.%d.%d", k_version[0], k_version[1],
                                               k_version[2], k_version[3]));
        write_prefixed(local,
                       platform::format(u"Today: %d-%d-%02d", local.year, local.month, local.day));
        return true;
    }

    void write_prefixed(const platform::SystemTime& local, std::u16string_view message) {
        // The part after @ is the last four digits of the tick count: 1234567 gives 4567. It tells
        // lines within one second apart, but wraps every 10000 ticks.
        std::u16string line = platform::format(u"%02d:%02d:%02d@%04d> ", local.hour, local.minute,
                                               local.second, platform::tick_count() % 10000u);
        line += message;
        line += u"\r\n";
        write_text(line);
    }

    // Each UTF-16 unit goes out low byte first, so U+FEFF becomes FF FE, the mark is_receiver_log
    // looks for.
    void write_text(std::u16string_view text) {
        std::string bytes;
        bytes.reserve(text.size() * 2);
        for (const char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        size_ += file_.write(bytes.data(), bytes.size());
    }

    // Held by write_line and close for their whole run; the private methods rely on it and must
    // not lock again.
    std::mutex mutex_;
    platform::File file_;
    std::uintmax_t size_ = 0;  // bytes in the open file
};

ReceiverLog& receiver_log() {
    static detail::NeverDestroyed<ReceiverLog> log;
    return log.get();
}

}  // namespace

bool gps_log_enabled() {
    return settings::get_bool(u"LogCOMPorts", false);
}

void write_gps_log_line(std::u16string_view message) {
    receiver_log().write_line(message);
}

// A later line opens the file again and writes a new separator, version and date.
void close_gps_log() {
    receiver_log().close();
}

std::u16string escape_received_bytes(const std::uint8_t* bytes, std::size_t length) {
    static constexpr char16_t k_hex[] = u"0123456789ABCDEF";
    std::u16string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        if (b == '\n') {
            text += u"\\n";
        } else if (b == '\r') {
            text += u"\\r";
        } else if (b >= 0x20 && b <= 0x7F) {
            text += static_cast<char16_t>(b);
        } else {
            text += u"\\x";
            // The high half of the byte comes first: 0xB5 gives the digits at 11 and 5, "\xB5".
            text += k_hex[b >> 4];
            text += k_hex[b & 0x0F];
        }
    }
    return text;
}

std::string unescape_received_bytes(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char kind = text[i + 1];
            if (kind == 'n' || kind == 'r') {
                bytes += kind == 'n' ? '\n' : '\r';
                ++i;
                continue;
            }
            const auto hex = [&](std::size_t at) {
                return hex_digit_value(static_cast<std::uint8_t>(text[at]));
            };
            // The length test comes first because hex reads text at i + 3. An incomplete escape
            // such as "\x4" at the end is copied as it stands.
            if (kind == 'x' && i + 3 < text.size() && hex(i + 2) >= 0 && hex(i + 3) >= 0) {
                bytes += static_cast<char>(hex(i + 2) * 16 + hex(i + 3));
                // With the loop's own step this passes all four characters of the escape.
                i += 3;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

bool is_receiver_log(std::string_view content) {
    return content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0xFF &&
           static_cast<unsigned char>(content[1]) == 0xFE;
}

std::vector<std::string> received_blocks(std::string_view content) {
    std::u16string text;
    // Starts behind the byte order mark; an odd byte at the end is dropped.
    for (std::size_t i = 2; i + 1 < content.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(content[i]) |
                                      static_cast<unsigned char>(content[i + 1]) << 8);
    }
    const std::string lines = platform::to_utf8(text);
    std::vector<std::string> blocks;
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos) {
            end = lines.size();
        }
        const std::string_view line(lines.data() + start, end - start);
        const std::size_t open = line.find(" bytes: -->");
        // The last end mark counts, so a "<--" within the received data stays part of the block.
        const std::size_t close = line.rfind("<--");
        // The start mark is 11 characters long. With open at 20 and close at 36 the data is the 5
        // characters from 31; requiring close >= open + 11 keeps that unsigned length from
        // wrapping.
        if (line.find(" received ") != std::string_view::npos && open != std::string_view::npos &&
            close != std::string_view::npos && close >= open + 11) {
            blocks.push_back(unescape_received_bytes(line.substr(open + 11, close - open - 11)));
        }
        start = end + 1;
    }
    return blocks;
}

}  // namespace tarvo::gps
