/*
 * Holds the satellites of all groups in one array, each entry tagged with its group, beside a
 * reported bit and a start tick per group. A new report empties its group and refills it entry by
 * entry; publishing ages out old groups, folds repeated numbers together and passes the result on
 * in one call.
 */
#include "gps/merged_sky.h"

#include <algorithm>

namespace tarvo::gps {

int MergedSky::group_of(SatelliteSystem system, std::uint32_t signal) {
    // Only talkers of a satellite system report satellites; `none` would
    // share the last system's groups rather than reach past them.
    const int index = std::min(static_cast<int>(system), k_satellite_systems - 1);
    // The modulo keeps a signal inside its own system's sixteen groups: index 2 with signal 17
    // gives 2 * 16 + 1 = 33.
    return index * k_signals + static_cast<int>(signal % k_signals);
}

void MergedSky::drop_group(int group) {
    const auto last = std::remove_if(entries_.begin(), entries_.begin() + count_,
                                     [group](const Entry& e) { return e.group == group; });
    count_ = static_cast<int>(last - entries_.begin());
    reported_.reset(static_cast<std::size_t>(group));
}

void MergedSky::begin_group(int group, std::uint32_t now) {
    drop_group(group);
    reported_.set(static_cast<std::size_t>(group));
    // The group's age counts from here; satellites added to it later do not renew it.
    reportTick_[static_cast<std::size_t>(group)] = now;
    changed_ = true;
}

void MergedSky::add(int group, const SatelliteInfo& satellite, std::uint32_t now) {
    if (!reported_.test(static_cast<std::size_t>(group))) {
        begin_group(group, now);
    }
    changed_ = true;
    if (count_ < static_cast<int>(entries_.size())) {
        entries_[static_cast<std::size_t>(count_++)] = {satellite,
                                                        static_cast<std::uint8_t>(group)};
    }
}

void MergedSky::publish(NmeaTarget& target, std::uint32_t now) {
    changed_ = false;
    for (int group = 0; group < k_groups; ++group) {
        // The unsigned difference stays right when the tick counter wraps: 5 - 0xFFFFFFFB is 10.
        if (reported_.test(static_cast<std::size_t>(group)) &&
            now - reportTick_[static_cast<std::size_t>(group)] > k_keep_ms) {
            drop_group(group);
        }
    }
    std::array<SatelliteInfo, k_max_satellites_in_view> list;
    std::bitset<k_satellite_number_limit> listed;
    int size = 0;
    for (int i = 0; i < count_; ++i) {
        const SatelliteInfo& s = entries_[static_cast<std::size_t>(i)].satellite;
        // A number outside the bitset cannot be checked for repeats, so such an entry is listed as
        // it stands.
        const bool numbered = s.number > 0 && s.number < k_satellite_number_limit;
        if (numbered && listed.test(static_cast<std::size_t>(s.number))) {
            // The same satellite on another signal: one entry, the stronger signal.
            SatelliteInfo* first =
                std::find_if(list.begin(), list.begin() + size,
                             [&](const SatelliteInfo& l) { return l.number == s.number; });
            first->snr = std::max(first->snr, s.snr);
            // Both angles at 0 count as not given, so the repeated entry's angles replace them.
            if (first->elevation == 0 && first->azimuth == 0) {
                first->elevation = s.elevation;
                first->azimuth = s.azimuth;
            }
            continue;
        }
        if (numbered) {
            listed.set(static_cast<std::size_t>(s.number));
        }
        list[static_cast<std::size_t>(size++)] = s;
    }
    target.set_satellites(list.data(), size);
}

}  // namespace tarvo::gps
