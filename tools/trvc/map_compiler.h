#pragma once

// Turns the features read from OpenStreetMap into one map file: levels from
// coarse to fine with simplified geometry, subdivisions small enough for
// culling, and the road network with its turn restrictions on the finest level.

#include <cstdint>
#include <string>
#include <vector>

#include "map/writer/map_writer.h"
#include "trvc/osm_reader.h"
#include "trvc/source_data.h"

namespace tarvo::trvc {

struct CompileOptions {
    map::writer::MapInfo info;
    // Level bits from the coarsest to the finest.
    std::vector<int> level_bits = {16, 18, 20, 22, 24, 26};
    std::size_t objects_per_subdivision = 160;
    // A map of coarse levels only (an atlas's overview): its finest level is
    // thinned and simplified like a coarse one, and it has no road network.
    bool coarse_only = false;
    // Threads that build the levels at once (1 = one after the other).
    std::size_t level_threads = 1;
};

struct LevelSummary {
    int bits = 0;
    std::size_t subdivisions = 0;
    std::size_t objects = 0;
};

struct CompileResult {
    bool ok = false;
    bool too_big = false;  // the data does not fit one file: an atlas is needed
    std::string error;
    std::vector<std::uint8_t> bytes;
    std::vector<LevelSummary> levels;
    std::uint32_t road_nodes = 0;
    std::size_t restrictions = 0;           // records written
    std::size_t restriction_relations = 0;  // relations that gave records
    std::size_t skipped_restrictions = 0;
};

CompileResult compile_map(const SourceData& data, const CompileOptions& options,
                          const ProgressFn& progress);

}  // namespace tarvo::trvc
