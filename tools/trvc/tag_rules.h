#pragma once

// The mapping of OpenStreetMap tags to the map's object types, as tables of
// data: the first rule whose key and value match an object decides its type
// and the coarsest level at which it still appears.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tarvo::trvc {

enum class Geometry : std::uint8_t { point, line, area };

enum RuleFlag : std::uint8_t {
    k_road = 1,           // part of the drivable road network
    k_one_way = 2,        // one-way unless tagged otherwise (motorways)
    k_by_population = 4,  // settlement: the type follows the population
    k_by_religion = 8,    // place of worship: the type follows the religion
    k_by_size = 16,       // lake: the type follows the area
    k_by_elevation = 32,  // peak: the height joins the label
    k_left_out = 64,      // what the rule matches is not drawn (its type is unused)
};

// Keys are string literals: the reader hands them on as zero-terminated.
struct TagRule {
    std::string_view key;
    std::string_view value;  // empty = any value
    std::uint16_t type;
    // Level bits of the coarsest level that shows the object; finer levels
    // show it as well.
    std::uint8_t coarsest_bits;
    std::uint8_t flags = 0;
    // A second tag that must also be present with this value (empty = none).
    std::string_view also_key = {};
    std::string_view also_value = {};
};

std::span<const TagRule> rules_for(Geometry geometry);

// The rules of one geometry by key, built once: an object's tags find their
// rules without a walk over the table, and an untagged object costs nothing.
class RuleIndex {
  public:
    explicit RuleIndex(std::span<const TagRule> rules);
    // The positions in the table of the rules with this key, in table order;
    // the first rule that matches wins over every later one.
    std::span<const std::uint16_t> positions_of(std::string_view key) const;
    const TagRule& at(std::size_t position) const { return rules_[position]; }

  private:
    struct Key {
        std::string_view key;
        std::vector<std::uint16_t> positions;
    };
    std::span<const TagRule> rules_;
    std::vector<Key> keys_;  // sorted by key
};

const RuleIndex& rule_index(Geometry geometry);

struct TagValue {
    std::string_view key;
    std::string_view value;
};

// Tags that make any road one-way unless it is tagged oneway=no
// (roundabouts and other circular junctions).
std::span<const TagValue> one_way_tags();

// Type of a settlement by its population (0x0100 … 0x1100).
std::uint16_t settlement_type(std::uint64_t population);
// Coarsest level bits of a settlement type.
std::uint8_t settlement_bits(std::uint16_t type);
// Type of a place of worship by its religion and denomination.
std::uint16_t worship_type(std::string_view religion, std::string_view denomination);
// Lake type by area in square kilometres.
std::uint16_t lake_type(double square_km);

}  // namespace tarvo::trvc
