#pragma once

// The byte form of the waypoint store "Waypoints.bin": "W", "R", the number
// of header bytes that follow (2), the size of a record's fixed part (40) and
// the number of texts per record (4); then records up to the end of the file,
// each the fixed part followed by its texts, every text a 32-bit length in
// UTF-16 code units and that many code units. No count, no checksum.
//
// The reader takes what a newer or older writer may have laid out: it skips
// unknown header bytes, takes at most 40 bytes of a longer fixed part and
// zero-fills a shorter one, keeps the first four texts and skips the rest.

#include <cstdint>
#include <vector>

#include "nav/waypoint.h"
#include "platform/file_mapping.h"

namespace tarvo::nav {

inline constexpr std::uint8_t k_waypoint_fixed_size = 40;
inline constexpr std::uint8_t k_waypoint_text_count = 4;

struct WaypointFileContents {
    enum class Status {
        complete,
        cut_short,  // the last record ran past the end and was dropped
        damaged,    // not a waypoint store: nothing was taken
    };
    Status status = Status::complete;
    std::vector<Waypoint> records;  // in file order
};

WaypointFileContents read_waypoint_file(platform::ByteView bytes);

// The five header bytes, and one record as it is written.
std::vector<std::uint8_t> encode_waypoint_header();
std::vector<std::uint8_t> encode_waypoint_record(const Waypoint& waypoint);

}  // namespace tarvo::nav
