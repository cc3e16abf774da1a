#pragma once

// Cutting the compiler's input into square tiles of a few tenths of a degree
// for an atlas: each feature goes whole to the tile that holds the centre of
// its extent, so nothing is clipped and no road loses its junctions; a tile's
// map then reaches a little beyond its square where features cross the edge,
// which the atlas handles as members that overlap.

#include <cstdint>
#include <string>
#include <vector>

#include "trvc/source_data.h"

namespace tarvo::trvc {

struct AtlasTile {
    // Column and row: floor(longitude / size), floor(latitude / size).
    std::int32_t column = 0;
    std::int32_t row = 0;
    SourceData data;
};

// The tiles that got features, west to east within south to north. Every
// tile carries all turn restrictions (the compiler keeps those whose ways it
// finds), the extract's bounding box and the whole coastline, and makes the
// sea of its own square.
// The features are moved into their tiles.
std::vector<AtlasTile> cut_into_tiles(SourceData data, double tile_degrees);

// The member file name of a tile, at most 28 characters for the index.
std::string tile_file_name(const AtlasTile& tile);

}  // namespace tarvo::trvc
