#pragma once

// "trvc --atlas": the input cut into tiles, each tile compiled into a map
// file of the atlas folder, then the folder's index written, so the folder
// opens as one atlas.

#include <cstddef>
#include <string>

#include "trvc/map_compiler.h"
#include "trvc/source_data.h"

namespace tarvo::trvc {

inline constexpr double k_default_tile_degrees = 0.25;
inline constexpr double k_min_tile_degrees = 0.001;
inline constexpr double k_max_tile_degrees = 90.0;

struct AtlasResult {
    bool ok = false;
    bool tile_too_big = false;  // a tile does not fit one file: smaller tiles are needed
    std::string error;
    std::size_t tiles = 0;       // map files written
    std::size_t objects = 0;     // over all tiles and levels
    int indexed = 0;             // members of the index
    std::size_t other_maps = 0;  // map files of the folder that are not ours
};

// Creates the folder when it is missing. Map files already in the folder
// stay and join the index. The features are moved into the tiles.
AtlasResult build_atlas(SourceData data, const CompileOptions& options, const std::string& folder,
                        double tile_degrees, const ProgressFn& progress);

}  // namespace tarvo::trvc
