#pragma once

// Builds a map file in memory from levels, subdivisions and objects: the
// compiler and the tests that need small maps use it alike. The writer picks
// the prefix codes, label alphabets, shared labels and delta biases from the
// objects it is given; the caller decides levels, subdivisions and geometry.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/trv_layout.h"
#include "map/writer/map_object.h"
#include "map/writer/write_error.h"

namespace tarvo::map::writer {

// A rectangle in map units, edges included.
struct MapBounds {
    std::int32_t west = 0;
    std::int32_t south = 0;
    std::int32_t east = 0;
    std::int32_t north = 0;
};

struct MapInfo {
    std::u16string title;      // at most 32 characters are kept
    std::u16string copyright;  // at most 63 characters are kept
    std::string source;        // ASCII, at most 43 characters are kept
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint32_t version = 3;
    bool heights_in_metres = true;
    // Level bits of the most and least detailed zoom steps the map is meant
    // for; 0 = the finest level's bits and the coarsest level's bits.
    std::uint16_t most_detailed_bits = 0;
    std::uint16_t least_detailed_bits = 0;
    // The bounds the header announces; none = the extent of every vertex.
    std::optional<MapBounds> bounds;
};

struct WriterOptions {
    // Labels used by at least this many objects go into the shared label
    // area (0 = never share).
    std::size_t share_from_uses = 2;
    int code_length_limit = 16;
    // Threads that prepare the subdivisions at once; the file is the same
    // for any number.
    std::size_t threads = 1;
};

struct WriteResult {
    bool ok = false;
    WriteError error_kind = WriteError::none;  // what made the map impossible to write
    std::string error;                         // the same in words
    std::vector<std::uint8_t> bytes;
};

class MapWriter {
  public:
    // Files whose object data would start past this offset cannot be written.
    static constexpr std::uint32_t k_data_offset_limit = trv::k_data_offset_mask + 1;

    explicit MapWriter(MapInfo info, WriterOptions options = {});

    // Levels go from the coarsest to the finest; `bits` is the resolution
    // (one level unit = 2^(31 - bits) map units, 1 ≤ bits ≤ 31).
    std::uint32_t add_level(int bits);
    std::uint32_t add_subdivision(std::uint32_t level);
    ObjectRef add_object(std::uint32_t level, std::uint32_t subdivision, MapObject object);

    ObjectRef add_point(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                        std::u16string label, MapPoint at);
    ObjectRef add_polyline(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                           std::u16string label, std::vector<MapPoint> vertices);
    ObjectRef add_polygon(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                          std::u16string label, std::vector<MapPoint> vertices);
    ObjectRef add_road(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                       std::u16string label, std::vector<MapPoint> vertices, RoadData road);

    // Road nodes are numbered 0 … count − 1; 0 = no road network.
    void set_road_node_count(std::uint32_t count) { node_count_ = count; }
    void add_restriction(const TurnRestriction& restriction);

    std::size_t level_count() const { return levels_.size(); }
    std::size_t object_count() const;

    // Lays the whole file out. The writer may be asked again after more objects.
    WriteResult write() const;

    struct Level {
        int bits = 0;
        std::vector<std::vector<MapObject>> subdivisions;
    };

  private:
    MapInfo info_;
    WriterOptions options_;
    std::vector<Level> levels_;
    std::uint32_t node_count_ = 0;
    std::vector<TurnRestriction> restrictions_;
};

// Writes the bytes to a file; false when it cannot be written completely.
bool save_map_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tarvo::map::writer
