#pragma once

// Shared pieces of the GPS tests: a fresh device root with its own registry,
// NMEA sentences with their checksums, a recording parser target, a clock
// the test moves, the receiver log read back as text, and waiting for what
// reader threads do.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "gps/nmea_target.h"
#include "gps/receiver_log.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::gps::test {

// A temporary TARVO_HOME with its own registry database, removed afterwards;
// the receiver log and the settings key start afresh in it.
class TestHome : public tarvo::test::TempHome {
  public:
    TestHome() {
        close_gps_log();
        settings::close_settings();
        settings::open_settings();
    }
    ~TestHome() {
        close_gps_log();
        settings::close_settings();
    }

    const std::filesystem::path& root() const { return path(); }
    std::filesystem::path log_path() const { return path() / "gps_log.txt"; }

    // The receiver log as bytes and as UTF-8 text (after its byte-order mark).
    std::string log_bytes() const {
        std::ifstream in(log_path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string log_text() const {
        const std::string bytes = log_bytes();
        std::u16string text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            text += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                          (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        }
        if (!text.empty() && text[0] == u'\uFEFF') {
            text.erase(0, 1);
        }
        return platform::to_utf8(text);
    }

    bool log_has(const std::string& text) const {
        return log_text().find(text) != std::string::npos;
    }
    // How many times the receiver log holds `text`.
    int log_count(const std::string& text) const {
        const std::string log = log_text();
        int n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    }
};

// Polls `done` every 10 ms of real time until it holds or `limit` has passed.
inline bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// "$" + body + "*HH\r\n" with the right checksum.
inline std::string nmea(const std::string& body, const char* ending = "\r\n") {
    std::uint8_t sum = 0;
    for (const char c : body) {
        sum ^= static_cast<std::uint8_t>(c);
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return "$" + body + "*" + hex + ending;
}

inline const std::uint8_t* bytes_of(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

struct RecordingTarget : NmeaTarget {
    std::vector<GpsFix> commits;
    int begins = 0;
    int last_begin_count = -1;
    std::vector<SatelliteInfo> satellites;
    int ends = 0;
    int checksum_failures = 0;
    int other_talkers_questions = 0;

    void commitFix(const GpsFix& fix) override { commits.push_back(fix); }
    void setLivePosition(float longitude, float latitude, float course) override {
        live.push_back({longitude, latitude, course});
    }
    void beginSatellites(int count) override {
        ++begins;
        last_begin_count = count;
        satellites.clear();
    }
    void addSatellite(const SatelliteInfo& satellite) override { satellites.push_back(satellite); }
    void endSatellites() override { ++ends; }
    void checksum_failed() override { ++checksum_failures; }
    void other_talkers_only() override { ++other_talkers_questions; }

    struct Live {
        float longitude, latitude, course;
    };
    std::vector<Live> live;
};

// A clock the test moves by hand.
struct ManualClock {
    static inline std::uint32_t now = 1000;
    static std::uint32_t ticks() { return now; }
};

}  // namespace tarvo::gps::test
