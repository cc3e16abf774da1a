#include "trvc/atlas_tiles.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "trvc/geometry.h"

namespace tarvo::trvc {
namespace {

constexpr double k_degrees_per_map_unit = 360.0 / 2147483648.0;

std::int32_t tile_index(std::int64_t map_units, double tile_degrees) {
    return static_cast<std::int32_t>(
        std::floor(static_cast<double>(map_units) * k_degrees_per_map_unit / tile_degrees));
}

}  // namespace

std::vector<AtlasTile> cut_into_tiles(SourceData data, double tile_degrees) {
    // Ordered by row, then column.
    std::map<std::pair<std::int32_t, std::int32_t>, AtlasTile> tiles;
    for (Feature& feature : data.features) {
        const Extent extent = extent_of(feature.points);
        if (extent.empty()) {
            continue;
        }
        const std::int32_t column = tile_index((extent.west + extent.east) / 2, tile_degrees);
        const std::int32_t row = tile_index((extent.south + extent.north) / 2, tile_degrees);
        AtlasTile& tile = tiles[{row, column}];
        tile.column = column;
        tile.row = row;
        tile.data.features.push_back(std::move(feature));
    }
    std::vector<AtlasTile> out;
    out.reserve(tiles.size());
    for (auto& [key, tile] : tiles) {
        tile.data.restrictions = data.restrictions;
        tile.data.bounds = data.bounds;
        // Each tile makes the sea of its own square from the whole coastline.
        tile.data.coastline = data.coastline;
        Extent square;
        square.add({degrees_to_map_units(tile.column * tile_degrees),
                    degrees_to_map_units(tile.row * tile_degrees)});
        square.add({degrees_to_map_units((tile.column + 1) * tile_degrees),
                    degrees_to_map_units((tile.row + 1) * tile_degrees)});
        tile.data.sea_cell = square;
        out.push_back(std::move(tile));
    }
    return out;
}

std::string tile_file_name(const AtlasTile& tile) {
    // "tile_-123456_-123456.trv" is 24 characters: any tile size of the
    // command line fits.
    char name[40];
    std::snprintf(name, sizeof name, "tile_%d_%d.trv", static_cast<int>(tile.column),
                  static_cast<int>(tile.row));
    return name;
}

}  // namespace tarvo::trvc
