// The road network a map keeps between routes: it routes exactly as a graph
// built for each call, is read once, and is read again when the map is
// opened anew or its file replaced.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "map/open_map.h"
#include "map/routing/road_map_builder.h"
#include "map/routing/same_routes.h"
#include "map/trv_map.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "support/temp_folder.h"

namespace tarvo::map::routing {
namespace {

using testing::at;
using testing::RoadMapBuilder;
using testing::RoadVertex;

constexpr int k_size = 7;  // junctions in a row and in a column

std::uint32_t junction(int i, int j) {
    return static_cast<std::uint32_t>(j * k_size + i);
}

// A street grid with a shape point between junctions, every third street
// one-way (alternating direction), one street that stops short of the last
// junction, and a ban on a few turns.
RoadMapBuilder street_grid() {
    RoadMapBuilder builder(k_size * k_size);
    std::vector<writer::ObjectRef> rows;
    std::vector<writer::ObjectRef> columns;
    for (int s = 0; s < k_size; ++s) {
        for (const bool row : {true, false}) {
            std::vector<RoadVertex> vertices;
            for (int t = 0; t < 2 * k_size - 1; ++t) {
                const double along = t / 2.0 + (t % 2 ? 0.1 : 0.0);
                const double across = s + (t % 2 ? 0.2 : 0.0);
                const std::uint32_t node =
                    t % 2 ? writer::k_no_node : (row ? junction(t / 2, s) : junction(s, t / 2));
                vertices.push_back(row ? RoadVertex{along * 10, across * 10, node}
                                       : RoadVertex{across * 10, along * 10, node});
            }
            if (s == 3 && row) {
                vertices.resize(vertices.size() - 3);  // ends past its last node
            }
            if (s % 3 == 1 && s % 2 == 1) {
                std::reverse(vertices.begin(), vertices.end());
            }
            (row ? rows : columns).push_back(builder.road(vertices, s % 3 == 1));
        }
    }
    // From the west along row 2 at junction (2,2): neither north nor south.
    builder.restrict(junction(1, 2), junction(2, 2), junction(2, 3), rows[2], columns[2]);
    builder.restrict(junction(1, 2), junction(2, 2), junction(2, 1), rows[2], columns[2]);
    builder.restrict(junction(4, 5), junction(4, 4), junction(5, 4), columns[4], rows[4]);
    return builder;
}

std::vector<std::pair<MapPoint, MapPoint>> random_pairs(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> where(-2.0, (k_size - 1) * 10 + 2.0);
    std::vector<std::pair<MapPoint, MapPoint>> pairs;
    for (int n = 0; n < count; ++n) {
        pairs.emplace_back(at(where(random), where(random)), at(where(random), where(random)));
    }
    // Positions on junctions and on the same segment.
    pairs.emplace_back(at(20, 20), at(40, 40));
    pairs.emplace_back(at(12, 20.5), at(17, 19.5));
    pairs.emplace_back(at(30, 10), at(30, 10));
    return pairs;
}

TEST(KeptNetwork, RoutesAsAGraphBuiltForEachCall) {
    const MapFilePtr map = street_grid().open();
    const std::size_t found =
        testing::expect_same_routes(dynamic_cast<TrvMap&>(*map), random_pairs(300, 16));
    EXPECT_GT(found, 250u);
}

TEST(KeptNetwork, LongSegmentsAreFoundAlongTheirWholeLength) {
    // A ferry-like line far longer than the grid's cells, diagonal and
    // straight, among a few short streets at its ends.
    RoadMapBuilder builder(6 + 20);
    builder.road({{0, 0, 0}, {400, 250, 1}});
    // Short segments enough to make the cells far smaller than the line.
    for (std::uint32_t j = 0; j < 20; ++j) {
        std::vector<RoadVertex> street{{10, j * 0.5, 6 + j}};
        for (int i = 1; i <= 20; ++i) {
            street.push_back({10.0 + i, j * 0.5});
        }
        builder.road(street);
    }
    builder.road({{0, 0, 0}, {0, 3, 2}, {2, 3, 3}});
    builder.road({{400, 250, 1}, {403, 250, 4}, {403, 247, 5}});
    builder.road({{2, 3, 3}, {5, 3}, {5, 0}});
    const MapFilePtr map = builder.open();
    std::vector<std::pair<MapPoint, MapPoint>> pairs;
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        pairs.emplace_back(at(400 * t + 1, 250 * t - 1), at(4, 2));
        pairs.emplace_back(at(402, 249), at(400 * t - 3, 250 * t + 2));
    }
    EXPECT_EQ(testing::expect_same_routes(dynamic_cast<TrvMap&>(*map), pairs), pairs.size());
}

TEST(KeptNetwork, IsReadOnceAndAgainWhenTheMapIsOpenedAgain) {
    const MapFilePtr map = street_grid().open();
    auto& trv = dynamic_cast<TrvMap&>(*map);
    EXPECT_EQ(trv.kept_road_network(), nullptr);
    std::vector<MapPoint> first;
    ASSERT_TRUE(map->find_route(at(1, 0), at(58, 60), first));
    const RoadNetwork* kept = trv.kept_road_network();
    ASSERT_NE(kept, nullptr);
    std::vector<MapPoint> second;
    ASSERT_TRUE(map->find_route(at(1, 0), at(58, 60), second));
    EXPECT_EQ(trv.kept_road_network(), kept);
    EXPECT_EQ(second, first);
    ASSERT_TRUE(map->open());
    EXPECT_EQ(trv.kept_road_network(), nullptr);
    std::vector<MapPoint> third;
    ASSERT_TRUE(map->find_route(at(1, 0), at(58, 60), third));
    EXPECT_EQ(third, first);
}

TEST(KeptNetwork, ReplacedFileIsRoutedOverItsOwnNetwork) {
    // The same roads twice; in the second file the direct one is one-way
    // westwards, so the trip east goes round the loop.
    const auto write = [](const std::string& path, bool one_way_west) {
        RoadMapBuilder builder(4);
        if (one_way_west) {
            builder.road({{10, 0, 1}, {0, 0, 0}}, true);
        } else {
            builder.road({{0, 0, 0}, {10, 0, 1}});
        }
        builder.road({{10, 0, 1}, {10, 10, 2}, {0, 10, 3}, {0, 0, 0}});
        const std::vector<std::uint8_t> bytes = builder.bytes();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    };
    const auto passes = [](const std::vector<MapPoint>& route, MapPoint p) {
        return std::find(route.begin(), route.end(), p) != route.end();
    };
    test::TempFolder folder;
    const std::string path = folder.file("roads.trv");
    write(path, false);
    const auto map = open_map(platform::from_utf8(path), Reporting::off);
    ASSERT_NE(map, nullptr);
    std::vector<MapPoint> direct;
    ASSERT_TRUE(map->find_route(at(1, 0.5), at(9, 0.5), direct));
    EXPECT_FALSE(passes(direct, at(10, 10)));

    std::remove(path.c_str());
    int told = 0;  // the map page would say that the file cannot be read
    const auto previous = platform::set_message_handler(
        [&](platform::MessageKind, std::u16string_view) { return ++told > 0; });
    EXPECT_FALSE(map->reach_file());
    platform::set_message_handler(previous);
    EXPECT_EQ(told, 1);
    write(path, true);
    ASSERT_TRUE(map->reach_file());
    std::vector<MapPoint> round;
    ASSERT_TRUE(map->find_route(at(1, 0.5), at(9, 0.5), round));
    EXPECT_TRUE(passes(round, at(10, 10)));
}

}  // namespace
}  // namespace tarvo::map::routing
