#pragma once

// Small road networks for the routing tests, written with the map writer:
// one level, one subdivision, roads on a grid of 12 800 map units (about
// 240 m at the equator, where the network lies so that east and north
// count alike).

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "map/map_file.h"
#include "map/writer/map_writer.h"

namespace tarvo::map::routing::testing {

inline constexpr std::int32_t k_grid = 12800;

// A grid position in map units.
inline MapPoint at(double x, double y) {
    return {static_cast<std::int32_t>(x * k_grid), static_cast<std::int32_t>(y * k_grid)};
}

struct RoadVertex {
    double x = 0;
    double y = 0;
    std::uint32_t node = writer::k_no_node;
};

class RoadMapBuilder {
  public:
    explicit RoadMapBuilder(std::uint32_t node_count);

    writer::ObjectRef road(std::initializer_list<RoadVertex> vertices, bool one_way = false);
    writer::ObjectRef road(const std::vector<RoadVertex>& vertices, bool one_way = false);
    // A polyline that is no road.
    void line(std::initializer_list<std::pair<double, double>> vertices);
    void restrict(std::uint32_t from, std::uint32_t via, std::uint32_t to,
                  writer::ObjectRef from_road, writer::ObjectRef to_road);

    std::vector<std::uint8_t> bytes() const;
    MapFilePtr open() const;

  private:
    writer::MapWriter writer_;
    std::uint32_t level_ = 0;
    std::uint32_t subdivision_ = 0;
};

MapFilePtr open_bytes(std::vector<std::uint8_t> bytes);

}  // namespace tarvo::map::routing::testing
