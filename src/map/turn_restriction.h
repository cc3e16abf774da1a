#pragma once

// The turn restrictions of a map's road network: a bit stream of records,
// each a turn from one node over a via node to a third node that must not
// be taken from one road object onto another.

#include <cstdint>
#include <vector>

namespace tarvo::map {

class TrvMap;

struct TurnRestriction {
    std::uint32_t from_node = 0;
    std::uint32_t via_node = 0;
    std::uint32_t to_node = 0;
    std::uint32_t from_road = 0;  // file offset of the polyline object the turn starts on
    std::uint32_t to_road = 0;    // file offset of the polyline object it would continue on

    friend bool operator==(const TurnRestriction&, const TurnRestriction&) = default;
};

struct TurnRestrictions {
    std::vector<TurnRestriction> records;  // the valid ones, in file order
    bool damaged = false;                  // the list ran past the end of the file
};

// Records whose nodes are not below the node count or whose road offsets
// are not below the file length are left out.
TurnRestrictions read_turn_restrictions(const TrvMap& map);

}  // namespace tarvo::map
