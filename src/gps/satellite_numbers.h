#pragma once

// Which satellite system a sentence speaks for, and the satellite numbers the
// program keeps: one range per system, so that satellites of several systems
// fill one list and one count without two of them sharing a number.
//
// Receivers number the satellites of each system from 1 (NMEA 4.10 and
// later: Galileo 1-36, BeiDou 1-63, QZSS 1-10, GLONASS slots 1-32), or
// already in the shared ranges of NMEA 4.0. The shared ranges:
//
//   GPS        1-32 as sent, SBAS 33-64 as sent (GP talker)
//   GLONASS   65-96   (slot numbers 1-32 are moved up by 64)
//   QZSS     193-202  (1-10 moved up by 192)
//   Galileo  301-336  (1-36 moved up by 300)
//   BeiDou   401-463  (1-63 moved up by 400)
//
// Numbers already in a system's shared range, and numbers of the combined
// GN talker (which says no system), are kept as sent.

#include <cstdint>

namespace tarvo::gps {

enum class SatelliteSystem : std::uint8_t {
    gps,
    combined,  // the GN talker: several systems, numbered in the shared ranges
    glonass,
    galileo,
    beidou,
    qzss,
    none,  // not a talker of satellite data
};

inline constexpr int k_satellite_systems = 6;  // the systems before `none`

// Above every number a system's range gives; numbers from here on are noise.
inline constexpr int k_satellite_number_limit = 512;

// The talker of a sentence (its two bytes after '$'): GP, GN, GL, GA, GB, BD
// and GQ speak for a system, every other talker for none.
SatelliteSystem talker_system(std::uint8_t first, std::uint8_t second);

// The system id that NMEA 4.10 puts last in GSA (1 GPS, 2 GLONASS, 3 Galileo,
// 4 BeiDou, 5 QZSS); `none` for any other.
SatelliteSystem system_of_id(std::int32_t id);

// A satellite's number within its system as the program keeps it.
std::int32_t unique_satellite_number(SatelliteSystem system, std::int32_t number);

}  // namespace tarvo::gps
