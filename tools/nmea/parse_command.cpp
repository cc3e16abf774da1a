#include "parse_command.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/json_writer.h"
#include "gps/gps_fix.h"
#include "gps/gps_state.h"
#include "gps/nmea_parser.h"
#include "gps/nmea_target.h"
#include "log_player.h"
#include "platform/clock.h"
#include "platform/gpsd_stream.h"
#include "platform/text.h"
#include "receiver_log_file.h"
#include "util/iso_time.h"

namespace tarvo::nmea_tool {

namespace {

using namespace tools::literals;

class JsonTarget final : public gps::NmeaTarget {
  public:
    explicit JsonTarget(std::FILE* out) : out_(out) {}

    void commitFix(const gps::GpsFix& fix) override {
        using namespace gps;
        if (done()) {
            return;  // the epoch the last fix closed, or a later one
        }
        ++fixes;
        tools::JsonWriter& line = begin_line("fix");
        line.field("startTick"_key, fix.startTick).field("flags"_key, fix.flags);
        if (fix.has(Time)) {
            time_.clear();
            util::append_iso_utc(time_, fix.time, util::Milliseconds::always);
            line.field("time"_key, time_).field("oleTime"_key, tools::Fixed{fix.time, 10});
        }
        if (fix.has(Position)) {
            line.field("latitude"_key, tools::Significant{fix.latitude, 9})
                .field("longitude"_key, tools::Significant{fix.longitude, 9});
        }
        const struct {
            std::uint32_t flag;
            tools::Key key;
            float value;
        } floats[] = {
            {HorizontalError, "horizontalError"_key, fix.horizontalError},
            {Altitude, "altitude"_key, fix.altitude},
            {VerticalError, "verticalError"_key, fix.verticalError},
            {GeoidHeight, "geoidHeight"_key, fix.geoidHeight},
            {Hdop, "hdop"_key, fix.hdop},
            {Vdop, "vdop"_key, fix.vdop},
            {Course, "course"_key, fix.course},
            {MagneticVariation, "magneticVariation"_key, fix.magneticVariation},
            {Speed, "speed"_key, fix.speed},
            {VerticalSpeed, "verticalSpeed"_key, fix.verticalSpeed},
            {DgpsAge, "dgpsAge"_key, fix.dgpsAge},
            {Depth, "depth"_key, fix.depth},
            {WaterTemperature, "waterTemperature"_key, fix.waterTemperature},
        };
        for (const auto& f : floats) {
            if (fix.has(f.flag)) {
                line.field(f.key, tools::Significant{f.value, 9});
            }
        }
        if (fix.has(SatellitesUsed)) {
            line.field("satellitesUsed"_key, fix.satellitesUsed);
        }
        if (fix.has(FixType)) {
            line.field("fixType"_key, fix.fixType)
                .field("fixTypeName"_key, fix_type_name(fix.fixType));
        }
        if (fix.has(DgpsStation)) {
            line.field("dgpsStation"_key, fix.dgpsStation);
        }
        end_line();
    }

    void setLivePosition(float, float, float) override {}

    void checksum_failed() override { ++checksum_errors; }

    // Where the program would ask whether to read every satellite system.
    void other_talkers_only() override {
        begin_line("otherTalkersOnly");
        end_line();
    }

    // Kept as the GPS state keeps them: the announced count, entries not
    // received reading as zeros, surplus ones dropped.
    void beginSatellites(int count) override {
        satellites_.assign(
            static_cast<std::size_t>(std::clamp(count, 0, gps::GpsState::k_max_satellites)),
            gps::SatelliteInfo{});
        fill_ = 0;
    }
    void addSatellite(const gps::SatelliteInfo& satellite) override {
        if (fill_ < satellites_.size()) {
            satellites_[fill_++] = satellite;
        }
    }
    void endSatellites() override {
        if (done()) {
            return;
        }
        ++satellite_sets;
        tools::JsonWriter& line = begin_line("satellites");
        line.field("count"_key, satellites_.size()).key("satellites"_key).begin_array();
        for (const gps::SatelliteInfo& s : satellites_) {
            line.begin_object()
                .field("number"_key, s.number)
                .field("elevation"_key, s.elevation)
                .field("azimuth"_key, s.azimuth)
                .field("snr"_key, s.snr)
                .end_object();
        }
        line.end_array();
        end_line();
    }

    // An object of the given type, ended by end_line().
    tools::JsonWriter& begin_line(const char* type) {
        return json_.begin_object().field("type"_key, type);
    }
    // Lines gather until a block of them is written at once: a write per
    // line would cost as much as formatting it.
    void end_line() {
        json_.end_object().end_line();
        if (json_.text().size() >= k_write_block) {
            flush();
        }
    }
    // Writes the lines gathered so far (at the end, and whenever a live
    // source has nothing more for now).
    void flush() {
        std::fwrite(json_.text().data(), 1, json_.text().size(), out_);
        std::fflush(out_);
        json_.clear();
    }

    bool done() const { return limit && fixes >= *limit; }

    long long fixes = 0;
    long long satellite_sets = 0;
    long long checksum_errors = 0;
    std::optional<long long> limit;

  private:
    static constexpr std::size_t k_write_block = std::size_t{32} << 10;

    // The name of a fix type in UTF-8, converted once per type.
    const std::string& fix_type_name(std::int32_t type) {
        const auto known = fix_type_names_.find(type);
        if (known != fix_type_names_.end()) {
            return known->second;
        }
        return fix_type_names_.emplace(type, platform::to_utf8(gps::fixTypeName(type)))
            .first->second;
    }

    std::string time_;  // the time stamp of the fix being written
    std::map<std::int32_t, std::string> fix_type_names_;
    std::FILE* out_;
    // The lines not written yet, their room kept from block to block.
    tools::JsonWriter json_;
    std::vector<gps::SatelliteInfo> satellites_;
    std::size_t fill_ = 0;
};

void print_summary(JsonTarget& target, std::size_t bytes, long long failures) {
    target.begin_line("summary")
        .field("bytes"_key, bytes)
        .field("fixes"_key, target.fixes)
        .field("satelliteSets"_key, target.satellite_sets)
        .field("checksumErrors"_key, target.checksum_errors)
        .field("failures"_key, failures);
    target.end_line();
    target.flush();
}

// Live from gpsd, against the real clock: fixes as the receiver sends them,
// until enough have come, the connection ends, or 5 s pass without data.
int run_parse_gpsd(const platform::GpsdAddress& address, const ParseOptions& options) {
    JsonTarget target(stdout);
    target.limit = options.fixes;
    const std::unique_ptr<platform::GpsdStream> stream = platform::GpsdStream::open(address);
    const std::atomic<bool> talkers{options.all_talkers};
    auto parser = std::make_unique<gps::NmeaParser>(target, nullptr, &talkers);
    parser->reset();
    long long failures = 0;
    std::size_t bytes = 0;
    std::uint8_t block[4096];
    while (!target.done()) {
        const std::optional<std::size_t> waiting = stream->bytes_waiting();
        if (!waiting) {
            std::fprintf(stderr, "tarvo-nmea: %s: %s\n", address.text().c_str(),
                         std::strerror(stream->error()));
            return 1;
        }
        const std::size_t got = *waiting > 0 ? stream->read(block, sizeof block).value_or(0) : 0;
        bytes += got;
        if (parser->feed(got > 0 ? block : nullptr, got) == gps::FeedResult::failure) {
            if (got == 0) {
                std::fprintf(stderr, "tarvo-nmea: %s: no NMEA for %u s\n", address.text().c_str(),
                             gps::NmeaParser::k_silence_limit_ms / 1000);
                print_summary(target, bytes, failures);
                return 1;
            }
            ++failures;
            parser = std::make_unique<gps::NmeaParser>(target, nullptr, &talkers);
            parser->reset();
        }
        if (got == 0) {
            target.flush();
            platform::sleep_ms(20);
        }
    }
    print_summary(target, bytes, failures);
    return 0;
}

// The lines `next` gives, a line at a time, as a reader that polls every few
// milliseconds gets the data; after a failure the reader starts over with a
// new handler.
template <class NextLine>
void parse_lines(NextLine&& next, const ParseOptions& options, std::FILE* out) {
    JsonTarget target(out);
    target.limit = options.fixes;
    LogPlayer player(target, options.all_talkers);
    long long failures = 0;
    std::size_t bytes = 0;
    std::string_view line;
    while (!target.done() && next(line)) {
        bytes += line.size();
        if (!player.feed(line)) {
            ++failures;
        }
    }
    print_summary(target, bytes, failures);
}

}  // namespace

int run_parse(const std::string& source, const ParseOptions& options) {
    if (source.starts_with(platform::k_gpsd_scheme)) {
        const std::optional<platform::GpsdAddress> address = platform::parse_gpsd_address(source);
        if (!address) {
            std::fprintf(stderr, "tarvo-nmea: %s is not gpsd://HOST[:PORT]\n", source.c_str());
            return 2;
        }
        return run_parse_gpsd(*address, options);
    }
    return parse_log_file(source, options, stdout);
}

int parse_log_file(const std::string& path, const ParseOptions& options, std::FILE* out) {
    ReceiverLogReader reader;
    std::string error;
    if (!reader.open(path, error)) {
        std::fprintf(stderr, "tarvo-nmea: %s\n", error.c_str());
        return 1;
    }
    parse_lines([&reader](std::string_view& line) { return reader.next(line); }, options, out);
    if (!reader.error().empty()) {
        std::fprintf(stderr, "tarvo-nmea: %s\n", reader.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace tarvo::nmea_tool
