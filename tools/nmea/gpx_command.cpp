#include "gpx_command.h"

#include <cstdio>
#include <cstring>

#include "gps/gps_fix.h"
#include "gps/nmea_numbers.h"
#include "gps/nmea_target.h"
#include "gps/track/gpx_track_file.h"
#include "gps/track_sink.h"
#include "log_player.h"
#include "platform/file.h"
#include "platform/text.h"
#include "receiver_log_file.h"

namespace tarvo::nmea_tool {

namespace {

class TrackTarget final : public gps::NmeaTarget {
  public:
    explicit TrackTarget(gps::GpxTrackFile& track) : track_(track) {}

    void commitFix(const gps::GpsFix& fix) override {
        const bool regained = gps::position_regained(previous_, fix);
        previous_ = fix;
        if (!fix.has(gps::Position)) {
            return;
        }
        if (!track_.add(fix, regained)) {
            failed = true;
        }
    }
    void setLivePosition(float, float, float) override {}
    void beginSatellites(int) override {}
    void addSatellite(const gps::SatelliteInfo&) override {}
    void endSatellites() override {}

    bool failed = false;

  private:
    gps::GpxTrackFile& track_;
    gps::GpsFix previous_;
};

// The bytes of one "received" line: \n, \r and \xHH stand for the bytes the
// log could not write as themselves.
std::string unescape(std::string_view text) {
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
                return gps::hex_digit_value(static_cast<std::uint8_t>(text[at]));
            };
            if (kind == 'x' && i + 3 < text.size() && hex(i + 2) >= 0 && hex(i + 3) >= 0) {
                bytes += static_cast<char>(hex(i + 2) * 16 + hex(i + 3));
                i += 3;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

std::vector<std::string> receiver_log_blocks(std::string_view content) {
    std::u16string text;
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
        const std::size_t close = line.rfind("<--");
        if (line.find(" received ") != std::string_view::npos && open != std::string_view::npos &&
            close != std::string_view::npos && close >= open + 11) {
            blocks.push_back(unescape(line.substr(open + 11, close - open - 11)));
        }
        start = end + 1;
    }
    return blocks;
}

}  // namespace

std::vector<std::string> receiver_blocks(std::string_view content) {
    if (content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0xFF &&
        static_cast<unsigned char>(content[1]) == 0xFE) {
        return receiver_log_blocks(content);
    }
    std::vector<std::string> blocks;
    for (const std::string_view line : receiver_lines(content)) {
        blocks.emplace_back(line);
    }
    return blocks;
}

int run_gpx(const std::string& log, const std::string& track_path, const GpxOptions& options) {
    std::string content;
    std::string error;
    if (!read_whole_file(log, content, error)) {
        std::fprintf(stderr, "tarvo-nmea: %s\n", error.c_str());
        return 1;
    }
    // Put in place only when every byte is there, so an interrupted run
    // never leaves a half track under the name asked for.
    platform::ReplacingFile file = platform::ReplacingFile::create(platform::from_utf8(track_path));
    std::string name =
        log.substr(log.find_last_of('/') == std::string::npos ? 0 : log.find_last_of('/') + 1);
    gps::GpxTrackFile track = gps::GpxTrackFile::over(file.file(), platform::from_utf8(name));
    if (!track.is_open()) {
        std::fprintf(stderr, "tarvo-nmea: %s: %s\n", track_path.c_str(),
                     std::strerror(file.error()));
        return 1;
    }
    TrackTarget target(track);
    LogPlayer player(target, options.all_talkers);
    for (const std::string& block : receiver_blocks(content)) {
        player.feed(block);
    }
    // The epoch still open when the log ends stays out, as in `parse`: the
    // program commits an epoch only when the next one begins.
    if (target.failed || !file.commit()) {
        std::fprintf(stderr, "tarvo-nmea: %s: %s\n", track_path.c_str(),
                     std::strerror(file.error()));
        return 1;
    }
    std::fprintf(stderr, "tarvo-nmea: %zu points in %d segments written to %s\n", track.points(),
                 track.segments(), track_path.c_str());
    return 0;
}

}  // namespace tarvo::nmea_tool
