/*
 * Three table lookups turn a sentence's talker bytes or a numeric system id into a satellite
 * system, and a system's own satellite number into its shared range. They keep no state. Input
 * that matches no entry gives `none`, or for a satellite number comes back unchanged.
 */
#include "gps/satellite_numbers.h"

namespace tarvo::gps {

namespace {

struct TalkerName {
    char name[3];
    SatelliteSystem system;
};

constexpr TalkerName k_talkers[] = {
    {"GP", SatelliteSystem::gps},     {"GN", SatelliteSystem::combined},
    {"GL", SatelliteSystem::glonass}, {"GA", SatelliteSystem::galileo},
    {"GB", SatelliteSystem::beidou},  {"BD", SatelliteSystem::beidou},
    {"GQ", SatelliteSystem::qzss},
};

// Numbers of a system's own count that move into its shared range.
struct OwnRange {
    SatelliteSystem system;
    std::int32_t last;  // own numbers run from 1 to here
    std::int32_t offset;
};

constexpr OwnRange k_own_ranges[] = {
    {SatelliteSystem::glonass, 32, 64},
    {SatelliteSystem::qzss, 10, 192},
    {SatelliteSystem::galileo, 36, 300},
    {SatelliteSystem::beidou, 63, 400},
};

}  // namespace

SatelliteSystem talker_system(std::uint8_t first, std::uint8_t second) {
    for (const TalkerName& t : k_talkers) {
        if (first == static_cast<std::uint8_t>(t.name[0]) &&
            second == static_cast<std::uint8_t>(t.name[1])) {
            return t.system;
        }
    }
    return SatelliteSystem::none;
}

SatelliteSystem system_of_id(std::int32_t id) {
    // Indexed by the id itself. The order differs from that of the enum, so an id cannot simply be
    // cast.
    static constexpr SatelliteSystem by_id[] = {
        SatelliteSystem::none,    SatelliteSystem::gps,    SatelliteSystem::glonass,
        SatelliteSystem::galileo, SatelliteSystem::beidou, SatelliteSystem::qzss,
    };
    if (id < 0 || id >= static_cast<std::int32_t>(sizeof by_id / sizeof by_id[0])) {
        return SatelliteSystem::none;
    }
    return by_id[id];
}

std::int32_t unique_satellite_number(SatelliteSystem system, std::int32_t number) {
    for (const OwnRange& r : k_own_ranges) {
        // GLONASS 5 becomes 69. A 69 is above the range's last own number, 32, so it stays 69, and
        // converting a number twice does no harm.
        if (r.system == system && number >= 1 && number <= r.last) {
            return number + r.offset;
        }
    }
    return number;
}

}  // namespace tarvo::gps
