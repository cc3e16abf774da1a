#pragma once

// What the NMEA harnesses feed the parser into: a target that only sums what
// it is told, so nothing of a parse is optimised away, and a clock that the
// harness moves by hand.

#include <cstdint>

#include "gps/gps_fix.h"
#include "gps/nmea_target.h"

namespace tarvo::fuzz {

inline std::uint32_t fake_now = 0;
inline std::uint32_t fake_ticks() {
    return fake_now;
}

struct NullTarget final : gps::NmeaTarget {
    void commitFix(const gps::GpsFix& fix) override { sink += fix.flags; }
    void setLivePosition(float, float, float) override {}
    void beginSatellites(int count) override { sink += static_cast<std::uint32_t>(count); }
    void addSatellite(const gps::SatelliteInfo& s) override {
        sink += static_cast<std::uint32_t>(s.number);
    }
    void endSatellites() override {}
    void other_talkers_only() override { ++sink; }
    std::uint32_t sink = 0;
};

}  // namespace tarvo::fuzz
