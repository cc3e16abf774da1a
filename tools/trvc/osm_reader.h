#pragma once

// Reads an OpenStreetMap file (PBF or XML, chosen by its name) into
// features. Relations whose members lie outside the extract are skipped.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trvc/source_data.h"

namespace tarvo::trvc {

using ProgressFn = std::function<void(const char* phase, std::uint64_t done)>;

// Where each feature goes as it is read: none = into `out.features`.
using FeatureSink = std::function<void(Feature&&)>;

// The compiler's own store of node locations (node_locations.h).
inline constexpr std::string_view k_compact_index = "compact";

struct ReadOptions {
    // The store of node locations: the compact one, or a libosmium index
    // type: "flex_mem" in memory, sparse or dense as the ids are;
    // "sparse_file_array,FILE" and "dense_file_array,FILE" in a file.
    std::string node_index = std::string(k_compact_index);
    FeatureSink sink;
};

// The index types the node locations may be kept in.
std::vector<std::string> node_index_types();

// False with a message when the file cannot be read; nothing escapes.
// Besides the features, `out` gets the restrictions, the bounds and the
// coastline.
bool read_osm(const std::string& path, SourceData& out, std::string& error,
              const ProgressFn& progress, const ReadOptions& options = {});

}  // namespace tarvo::trvc
