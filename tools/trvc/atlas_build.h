#pragma once

// "trvc --atlas": the input read once, its features set aside by tile, the
// tiles and the overview compiled into map files of the atlas folder on
// every core, then the folder's index written, so the folder opens as one
// atlas. For inputs too large for one machine, the members can be shared out
// as jobs (a plan) and compiled anywhere, the index written at the end.

#include <cstddef>
#include <string>
#include <vector>

#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"
#include "trvc/source_data.h"

namespace tarvo::trvc {

inline constexpr double k_default_tile_degrees = 0.25;
inline constexpr double k_min_tile_degrees = 0.001;
inline constexpr double k_max_tile_degrees = 90.0;

struct AtlasOptions {
    double tile_degrees = k_default_tile_degrees;
    unsigned threads = 1;
    std::string node_index = std::string(k_compact_index);
    // Only these members ("tile_12_170", "overview"), and no index; empty =
    // every member and the index.
    std::vector<std::string> members;
};

struct AtlasResult {
    bool ok = false;
    bool tile_too_big = false;  // a tile does not fit one file: smaller tiles are needed
    std::string error;
    std::size_t tiles = 0;       // tile map files written
    bool overview = false;       // the overview written
    std::size_t objects = 0;     // over all members and levels
    int indexed = 0;             // members of the index; 0 when it was not written
    std::size_t other_maps = 0;  // map files of the folder that are not ours
};

// Creates the folder when it is missing. Map files already in the folder
// stay and join the index.
AtlasResult build_atlas(const std::string& input, const CompileOptions& options,
                        const std::string& folder, const AtlasOptions& atlas,
                        const ProgressFn& progress);
// The same from features already read; they are moved into the members.
AtlasResult build_atlas(SourceData data, const CompileOptions& options, const std::string& folder,
                        const AtlasOptions& atlas, const ProgressFn& progress);

// The members an atlas of the input gets, shared into at most `jobs` lists
// of like weight (0 = one member a list); the overview is a job of its own.
struct AtlasPlan {
    bool ok = false;
    std::string error;
    std::vector<std::vector<std::string>> jobs;
};
AtlasPlan plan_atlas(const std::string& input, const AtlasOptions& atlas, std::size_t jobs,
                     const ProgressFn& progress);

// The final step: the index of every map file in the folder.
AtlasResult index_atlas(const std::string& folder);

}  // namespace tarvo::trvc
