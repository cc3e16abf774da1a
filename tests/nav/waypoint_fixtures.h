/*
 * Builds input through the production encoders: store_bytes puts one header before the encoded
 * records, while append_u32 and append_text add raw little-endian fields to a buffer the caller
 * owns.
 */
#pragma once

// Waypoints and store files built in code for the store tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "nav/waypoint.h"
#include "nav/waypoint_file.h"

namespace tarvo::nav::test {

// Most fields get a value of their own, so one that is lost or swapped in a round trip fails an
// equality check. Temperature stays 0 and its flag unset.
inline Waypoint sample_waypoint(std::u16string name) {
    Waypoint w;
    w.flags = Waypoint::k_has_depth;
    w.reserved1 = {1, 2, 3};
    w.longitude = degrees_to_waypoint_units(37.6173f);
    w.latitude = degrees_to_waypoint_units(55.7558f);
    w.created = 45366.5;
    w.altitude = 156.5f;
    w.proximity = 25.0f;
    w.symbol = 18;
    w.displayMode = 1;
    w.colour = 4;
    w.reserved2 = 9;
    w.depth = 3.5f;
    w.temperature = 0;
    w.name = std::move(name);
    w.description = u"Красная площадь";
    w.text3 = u"t3";
    w.text4 = u"";
    return w;
}

// Records follow in argument order; an empty list gives the header alone.
inline std::vector<std::uint8_t> store_bytes(std::initializer_list<Waypoint> records) {
    std::vector<std::uint8_t> bytes = encode_waypoint_header();
    for (const Waypoint& w : records) {
        const std::vector<std::uint8_t> r = encode_waypoint_record(w);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

// Low byte first: 0x01020304 is appended as 04 03 02 01.
inline void append_u32(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// The length counts UTF-16 units, not bytes, and no terminator follows.
inline void append_text(std::vector<std::uint8_t>& bytes, std::u16string_view text) {
    append_u32(bytes, static_cast<std::uint32_t>(text.size()));
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

}  // namespace tarvo::nav::test
