#pragma once

// Cutting the compiler's input into square tiles of a few tenths of a degree
// for an atlas: each feature goes whole to the tile that holds the centre of
// its extent, so nothing is clipped and no road loses its junctions; a tile's
// map then reaches a little beyond its square where features cross the edge,
// which the atlas handles as members that overlap.
//
// Besides the tiles, every atlas has an overview member: the coarse levels of
// the whole extract (main roads, water, places, borders), which the atlas
// draws at the wide zoom steps where the tiles are too detailed.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "trvc/source_data.h"

namespace tarvo::trvc {

struct TileKey {
    // Column and row: floor(longitude / size), floor(latitude / size).
    std::int32_t column = 0;
    std::int32_t row = 0;
    // Ordered by row, then column: west to east within south to north.
    auto operator<=>(const TileKey& other) const {
        return std::tie(row, column) <=> std::tie(other.row, other.column);
    }
    bool operator==(const TileKey&) const = default;
};

// The tile of a feature; none for a feature without points.
std::optional<TileKey> tile_of(const Feature& feature, double tile_degrees);
// A tile's square in map units.
Extent tile_square(TileKey key, double tile_degrees);

// The member name of a tile ("tile_12_170") and of the overview; the file
// name adds ".trv" and stays within the 28 characters of the index.
std::string tile_member(TileKey key);
inline constexpr std::string_view k_overview_member = "overview";
// A tile's key from its member name; none for any other name.
std::optional<TileKey> tile_of_member(std::string_view member);

// Level bits of the overview and the tiles: the tiles start where the
// overview ends, so that the atlas never draws both at one zoom step.
inline constexpr int k_overview_finest_bits = 18;
inline constexpr int k_tile_coarsest_bits = 20;
// What the overview shows of a feature: its coarsest level there (the main
// features, the ones a map shows from its coarsest levels on, reach down to
// the country-wide steps), or none when the overview leaves it out.
std::optional<std::uint8_t> overview_bits(const Feature& feature);
// The overview's levels for the compiler's levels.
std::vector<int> overview_levels(const std::vector<int>& level_bits);
std::vector<int> tile_levels(const std::vector<int>& level_bits);

}  // namespace tarvo::trvc
