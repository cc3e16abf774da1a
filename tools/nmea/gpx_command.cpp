/*
 * Turns a recorded log into a GPX track. The log is read whole, cut into blocks and played through
 * a LogPlayer, whose parser hands each committed fix to a TrackTarget, which adds it to the track.
 * The track is written through a replacing file, and only the commit at the end puts it under the
 * requested name.
 */
#include "gpx_command.h"

#include <cstdio>
#include <cstring>

#include "gps/gps_fix.h"
#include "gps/nmea_target.h"
#include "gps/receiver_log.h"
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
        // Compared before `previous_` is overwritten. Fixes without a position are remembered as
        // well, since they are what makes the next position a regained one.
        const bool regained = gps::position_regained(previous_, fix);
        previous_ = fix;
        if (!fix.has(gps::Position)) {
            return;
        }
        if (!track_.add(fix, regained)) {
            // commitFix() cannot report an error, so the failure is kept until run_gpx() checks it
            // after the last block.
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

}  // namespace

std::vector<std::string> receiver_blocks(std::string_view content) {
    if (gps::is_receiver_log(content)) {
        return gps::received_blocks(content);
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
    // The track is given the log's name without its folders: "logs/a.txt" becomes "a.txt".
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
