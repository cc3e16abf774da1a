#include "parse_command.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gps/gps_fix.h"
#include "gps/gps_state.h"
#include "gps/nmea_parser.h"
#include "gps/nmea_target.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "receiver_log_file.h"

namespace tarvo::nmea_tool {

namespace {

// The log is played against a clock that runs at the pace of a 4800 bit/s
// line (8N1: ten bits a byte), so the parser's time rules (the commit every
// 6 s without time stamps, the 5 s of silence) act as they would live.
constexpr std::uint32_t k_line_baud = 4800;
std::uint64_t virtual_micros = 0;

std::uint32_t virtual_ticks() {
    return static_cast<std::uint32_t>(virtual_micros / 1000);
}

void advance_clock(std::size_t bytes) {
    virtual_micros += static_cast<std::uint64_t>(bytes) * 10u * 1000000u / k_line_baud;
}

class JsonLine {
  public:
    explicit JsonLine(const char* type) { text_ = std::string("{\"type\":\"") + type + "\""; }

    void number(const char* key, double value, const char* format = "%.9g") {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, value);
        raw(key, buffer);
    }
    void integer(const char* key, long long value) { raw(key, std::to_string(value)); }
    void text(const char* key, const std::string& value) {
        std::string quoted = "\"";
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        raw(key, quoted + "\"");
    }
    void raw(const char* key, const std::string& value) {
        text_ += std::string(",\"") + key + "\":" + value;
    }
    void print() const { std::printf("%s}\n", text_.c_str()); }

  private:
    std::string text_;
};

std::string iso_time(double ole_date) {
    const std::optional<platform::SystemTime> t = platform::variant_to_system_time(ole_date);
    if (!t) {
        return {};
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", t->year, t->month,
                  t->day, t->hour, t->minute, t->second, t->milliseconds);
    return buffer;
}

class JsonTarget final : public gps::NmeaTarget {
  public:
    void commitFix(const gps::GpsFix& fix) override {
        using namespace gps;
        ++fixes;
        JsonLine line("fix");
        line.integer("startTick", fix.startTick);
        line.integer("flags", fix.flags);
        if (fix.has(Time)) {
            line.text("time", iso_time(fix.time));
            line.number("oleTime", fix.time, "%.10f");
        }
        if (fix.has(Position)) {
            line.number("latitude", fix.latitude);
            line.number("longitude", fix.longitude);
        }
        const struct {
            std::uint32_t flag;
            const char* key;
            float value;
        } floats[] = {
            {HorizontalError, "horizontalError", fix.horizontalError},
            {Altitude, "altitude", fix.altitude},
            {VerticalError, "verticalError", fix.verticalError},
            {GeoidHeight, "geoidHeight", fix.geoidHeight},
            {Hdop, "hdop", fix.hdop},
            {Vdop, "vdop", fix.vdop},
            {Course, "course", fix.course},
            {MagneticVariation, "magneticVariation", fix.magneticVariation},
            {Speed, "speed", fix.speed},
            {VerticalSpeed, "verticalSpeed", fix.verticalSpeed},
            {DgpsAge, "dgpsAge", fix.dgpsAge},
            {Depth, "depth", fix.depth},
            {WaterTemperature, "waterTemperature", fix.waterTemperature},
        };
        for (const auto& f : floats) {
            if (fix.has(f.flag)) {
                line.number(f.key, f.value);
            }
        }
        if (fix.has(SatellitesUsed)) {
            line.integer("satellitesUsed", fix.satellitesUsed);
        }
        if (fix.has(FixType)) {
            line.integer("fixType", fix.fixType);
            line.text("fixTypeName", platform::to_utf8(fixTypeName(fix.fixType)));
        }
        if (fix.has(DgpsStation)) {
            line.integer("dgpsStation", fix.dgpsStation);
        }
        line.print();
    }

    void setLivePosition(float, float, float) override {}

    // Where the program would ask whether to read every satellite system.
    void otherTalkersOnly() override { JsonLine("otherTalkersOnly").print(); }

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
        ++satellite_sets;
        JsonLine line("satellites");
        line.integer("count", static_cast<long long>(satellites_.size()));
        std::string list = "[";
        for (const gps::SatelliteInfo& s : satellites_) {
            if (list.size() > 1) {
                list += ",";
            }
            list += "{\"number\":" + std::to_string(s.number) +
                    ",\"elevation\":" + std::to_string(s.elevation) +
                    ",\"azimuth\":" + std::to_string(s.azimuth) +
                    ",\"snr\":" + std::to_string(s.snr) + "}";
        }
        line.raw("satellites", list + "]");
        line.print();
    }

    long long fixes = 0;
    long long satellite_sets = 0;

  private:
    std::vector<gps::SatelliteInfo> satellites_;
    std::size_t fill_ = 0;
};

}  // namespace

int run_parse(const std::string& path, bool all_talkers) {
    std::string content;
    std::string error;
    if (!read_whole_file(path, content, error)) {
        std::fprintf(stderr, "tarvo-nmea: %s\n", error.c_str());
        return 1;
    }
    JsonTarget target;
    const std::atomic<bool> talkers{all_talkers};
    auto parser = std::make_unique<gps::NmeaParser>(target, &virtual_ticks, &talkers);
    parser->reset();
    const std::uint32_t errors_before = gps::checksumErrors.load();
    long long failures = 0;
    std::size_t bytes = 0;
    // A line at a time, as a reader that polls every few milliseconds gets
    // the data; after a failure the reader starts over with a new handler.
    for (const std::string_view line : receiver_lines(content)) {
        advance_clock(line.size());
        bytes += line.size();
        const auto* data = reinterpret_cast<const std::uint8_t*>(line.data());
        if (parser->feed(data, line.size()) == gps::FeedResult::failure) {
            ++failures;
            parser = std::make_unique<gps::NmeaParser>(target, &virtual_ticks, &talkers);
            parser->reset();
        }
    }
    JsonLine summary("summary");
    summary.integer("bytes", static_cast<long long>(bytes));
    summary.integer("fixes", target.fixes);
    summary.integer("satelliteSets", target.satellite_sets);
    summary.integer("checksumErrors", gps::checksumErrors.load() - errors_before);
    summary.integer("failures", failures);
    summary.print();
    return 0;
}

}  // namespace tarvo::nmea_tool
