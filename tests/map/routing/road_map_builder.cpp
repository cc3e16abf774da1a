/*
 * Collects roads, plain lines and turn restrictions in a map writer and hands them back as file
 * bytes or as an opened map. The constructor creates the one level and subdivision that road and
 * line then draw into, and takes the node count up front. Both road overloads end in the vector
 * one, which turns grid positions into map units. open goes through bytes and open_bytes, so a
 * test can also take the bytes and open them itself.
 */
#include "map/routing/road_map_builder.h"

#include <gtest/gtest.h>

#include "map/open_map.h"

namespace tarvo::map::routing::testing {

namespace {

constexpr std::uint16_t k_street = 0x06;
constexpr std::uint16_t k_river = 0x1F;

writer::MapPoint grid_point(double x, double y) {
    const MapPoint p = at(x, y);
    return {p.x, p.y};
}

}  // namespace

RoadMapBuilder::RoadMapBuilder(std::uint32_t node_count) : writer_(writer::MapInfo{}) {
    level_ = writer_.add_level(24);
    subdivision_ = writer_.add_subdivision(level_);
    writer_.set_road_node_count(node_count);
}

writer::ObjectRef RoadMapBuilder::road(std::initializer_list<RoadVertex> vertices, bool one_way) {
    return road(std::vector<RoadVertex>(vertices), one_way);
}

writer::ObjectRef RoadMapBuilder::road(const std::vector<RoadVertex>& vertices, bool one_way) {
    std::vector<writer::MapPoint> points;
    writer::RoadData data;
    data.attributes = one_way ? writer::k_one_way : 0;
    // Points and node numbers run in parallel, one entry for each vertex; a vertex given without a
    // node passes on k_no_node.
    for (const RoadVertex& v : vertices) {
        points.push_back(grid_point(v.x, v.y));
        data.nodes.push_back(v.node);
    }
    return writer_.add_road(level_, subdivision_, k_street, u"", std::move(points),
                            std::move(data));
}

void RoadMapBuilder::line(std::initializer_list<std::pair<double, double>> vertices) {
    std::vector<writer::MapPoint> points;
    for (const auto& [x, y] : vertices) {
        points.push_back(grid_point(x, y));
    }
    writer_.add_polyline(level_, subdivision_, k_river, u"", std::move(points));
}

void RoadMapBuilder::restrict(std::uint32_t from, std::uint32_t via, std::uint32_t to,
                              writer::ObjectRef from_road, writer::ObjectRef to_road) {
    writer_.add_restriction({from, via, to, from_road, to_road});
}

std::vector<std::uint8_t> RoadMapBuilder::bytes() const {
    writer::WriteResult result = writer_.write();
    // EXPECT does not stop the test, so after a failed write the caller still receives whatever
    // bytes there are.
    EXPECT_TRUE(result.ok) << result.error;
    return std::move(result.bytes);
}

MapFilePtr RoadMapBuilder::open() const {
    return open_bytes(bytes());
}

MapFilePtr open_bytes(std::vector<std::uint8_t> bytes) {
    MapFilePtr map = open_map_bytes(u"roads.trv", MapStorage::from_bytes(std::move(bytes)));
    // A null map is reported here but still returned, so a caller that uses it must check it
    // first.
    EXPECT_NE(map, nullptr);
    return map;
}

}  // namespace tarvo::map::routing::testing
