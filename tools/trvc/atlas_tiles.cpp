/*
 * Decides where a feature belongs in an atlas and at which levels. A feature maps to one tile by
 * its position, and separately to the overview by its level, shape and type; tile keys convert to
 * member names and back, and to the square they cover. The level functions split a map's list of
 * levels between overview and tiles. Nothing here keeps state.
 */
#include "trvc/atlas_tiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "trvc/geometry.h"

namespace tarvo::trvc {
namespace {

// A full circle is 2^31 map units, so one degree is about 5,965,232 of them.
constexpr double k_degrees_per_map_unit = 360.0 / 2147483648.0;

// Rounds down, not towards zero: with 0.25-degree tiles 30.6 degrees gives 122, and -0.1 gives -1.
// Truncation would put both sides of zero into tile 0.
std::int32_t tile_index(std::int64_t map_units, double tile_degrees) {
    return static_cast<std::int32_t>(
        std::floor(static_cast<double>(map_units) * k_degrees_per_map_unit / tile_degrees));
}

// The overview's coarsest steps show what a map shows from its coarsest
// level on (motorways, trunk roads, cities, national borders, the coast);
// lakes and river areas join at its finest level.
constexpr int k_country_bits = 12;
constexpr int k_main_bits = 16;
constexpr std::uint16_t k_water_areas[] = {0x3C, 0x3E, 0x40, 0x48, 0x4D};

}  // namespace

// Uses the middle of the bounding box, so a feature goes whole into one tile even where it reaches
// over the edge.
std::optional<TileKey> tile_of(const Feature& feature, double tile_degrees) {
    const Extent extent = extent_of(feature.points);
    if (extent.empty()) {
        return std::nullopt;
    }
    return TileKey{tile_index((extent.west + extent.east) / 2, tile_degrees),
                   tile_index((extent.south + extent.north) / 2, tile_degrees)};
}

Extent tile_square(TileKey key, double tile_degrees) {
    Extent square;
    square.add({degrees_to_map_units(key.column * tile_degrees),
                degrees_to_map_units(key.row * tile_degrees)});
    // The far corner is computed as the next tile's near corner is, so neighbours meet without a
    // gap. Column 122 at 0.25 degrees spans 30.5 to 30.75.
    square.add({degrees_to_map_units((key.column + 1) * tile_degrees),
                degrees_to_map_units((key.row + 1) * tile_degrees)});
    return square;
}

std::string tile_member(TileKey key) {
    // "tile_-123456_-123456" is 20 characters: any tile size of the command
    // line fits with its ".trv".
    char name[40];
    std::snprintf(name, sizeof name, "tile_%d_%d", static_cast<int>(key.column),
                  static_cast<int>(key.row));
    return name;
}

std::optional<TileKey> tile_of_member(std::string_view member) {
    constexpr std::string_view k_prefix = "tile_";
    if (member.substr(0, k_prefix.size()) != k_prefix) {
        return std::nullopt;
    }
    const char* at = member.data() + k_prefix.size();
    const char* const end = member.data() + member.size();
    TileKey key;
    auto [after_column, e1] = std::from_chars(at, end, key.column);
    // The end is tested before the character is read, since the view need not be null-terminated.
    if (e1 != std::errc{} || after_column == end || *after_column != '_') {
        return std::nullopt;
    }
    auto [after_row, e2] = std::from_chars(after_column + 1, end, key.row);
    // Writing the key out again rejects other spellings of the same numbers, such as "tile_012_5"
    // or "tile_-0_5", so each tile has one name.
    if (e2 != std::errc{} || after_row != end || tile_member(key) != member) {
        return std::nullopt;
    }
    return key;
}

std::optional<std::uint8_t> overview_bits(const Feature& feature) {
    // Towns and airports as well as cities mark the country-wide steps:
    // where an extract has no city, its towns are its largest places.
    const bool main_place =
        feature.geometry == Geometry::point && feature.coarsest_bits <= k_overview_finest_bits;
    // Tested first, so a line at 16 bits moves to 12 instead of keeping its own level.
    if (feature.coarsest_bits <= k_main_bits || main_place) {
        return static_cast<std::uint8_t>(k_country_bits);
    }
    if (feature.coarsest_bits <= k_overview_finest_bits) {
        return feature.coarsest_bits;
    }
    const bool water = feature.geometry == Geometry::area &&
                       std::find(std::begin(k_water_areas), std::end(k_water_areas),
                                 feature.type) != std::end(k_water_areas);
    if (water) {
        return static_cast<std::uint8_t>(k_overview_finest_bits);
    }
    // Nothing means the overview leaves the feature out.
    return std::nullopt;
}

std::vector<int> overview_levels(const std::vector<int>& level_bits) {
    std::vector<int> levels{k_country_bits, k_country_bits + 2};
    for (const int bits : level_bits) {
        // Starting from 12 and 14, only strictly finer levels are added: 13 and 14 in the list are
        // skipped. The input is expected from coarse to fine, as a coarser level after a finer one
        // would be lost.
        if (bits > levels.back() && bits <= k_overview_finest_bits) {
            levels.push_back(bits);
        }
    }
    return levels;
}

std::vector<int> tile_levels(const std::vector<int>& level_bits) {
    std::vector<int> levels;
    for (const int bits : level_bits) {
        if (bits >= k_tile_coarsest_bits) {
            levels.push_back(bits);
        }
    }
    if (levels.empty()) {
        // A map with coarse levels only still needs one for its tiles, so the last is used;
        // `level_bits` must not be empty.
        levels.push_back(level_bits.back());
    }
    return levels;
}

}  // namespace tarvo::trvc
