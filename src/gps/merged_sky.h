#pragma once

// The satellites in view when several satellite systems report them. Each
// system sends its own run of GSV messages (a group), some receivers one group
// per signal of a system as well. The sky keeps the latest report of every
// group and hands them on as one list in which each satellite appears once,
// so the list neither loses a system between its reports nor flickers while
// the groups of one second come in one after the other.
//
// Fixed storage, no allocation: it lives inside the parser.

#include <array>
#include <bitset>
#include <cstdint>

#include "gps/gps_fix.h"
#include "gps/nmea_target.h"
#include "gps/satellite_numbers.h"

namespace tarvo::gps {

class MergedSky {
  public:
    static constexpr int k_signals = 16;  // NMEA 4.11 signal ids are one hex digit
    static constexpr int k_groups = k_satellite_systems * k_signals;
    // A group that has not been reported for this long is gone from the sky
    // (the receiver stopped tracking that system).
    static constexpr std::uint32_t k_keep_ms = 10000;

    static int group_of(SatelliteSystem system, std::uint32_t signal);

    // Message 1 of a group: its earlier report is dropped.
    void begin_group(int group, std::uint32_t now);
    // One satellite of the group (its number already unique). A group whose
    // first message was lost is taken from its first satellite on.
    void add(int group, const SatelliteInfo& satellite, std::uint32_t now);
    // A group was reported since the list was last handed on.
    bool changed() const { return changed_; }
    // The list to the target in one piece; groups not reported
    // within k_keep_ms of `now` are dropped first. A satellite in several
    // groups is listed once, with its strongest signal.
    void publish(NmeaTarget& target, std::uint32_t now);

    int size() const { return count_; }

  private:
    struct Entry {
        SatelliteInfo satellite;
        std::uint8_t group = 0;
    };
    void drop_group(int group);

    std::array<Entry, k_max_satellites_in_view> entries_{};
    int count_ = 0;
    std::bitset<k_groups> reported_;
    std::array<std::uint32_t, k_groups> reportTick_{};
    bool changed_ = false;
};

}  // namespace tarvo::gps
