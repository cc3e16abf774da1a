// A map compiled from a real OpenStreetMap extract by the project's own
// compiler, read by this independent reader: everything decodes without
// damage and lands where the header says the map is.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "map/label.h"
#include "map/object_walk.h"
#include "map/open_map.h"
#include "map/subdivision_walk.h"
#include "map/trv_map.h"
#include "map/turn_restriction.h"
#include "platform/text.h"

namespace tarvo::map {
namespace {

TEST(RealMap, OstankinoDecodesWholeAndInPlace) {
    const MapFilePtr file = open_map_file(
        platform::from_utf8(TARVO_TEST_DATA "/map/moscow-ostankino.trv"), Reporting::on);
    ASSERT_NE(file, nullptr);
    // The cast is needed because levels, nodes and restrictions are reached through TrvMap; it
    // also fails the test if another reader opened the file.
    auto* map = dynamic_cast<TrvMap*>(file.get());
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->codes_damaged());
    const MapInfo info = map->get_info();
    EXPECT_EQ(info.title, u"Москва, Останкино");
    EXPECT_EQ(info.year, 2013);
    EXPECT_EQ(info.month, 11);
    EXPECT_EQ(info.day, 9);

    MapRect bounds = map->get_bounds();
    // Objects may reach a little past the bounds where they were cut.
    const std::int32_t margin = 1 << 12;
    // Widens the box by 4096 map units on each side. The vertex test below uses this widened box,
    // not the one from the header.
    bounds = {bounds.west - margin, bounds.south - margin, bounds.east + margin,
              bounds.north + margin};
    std::set<std::u16string> names;
    std::size_t roads = 0;
    std::u16string text;
    for (std::size_t li = 0; li < map->level_count(); ++li) {
        const auto level = map->level(li);
        ASSERT_TRUE(level) << li;
        SubdivisionWalk subs(*map, *level);
        while (const auto sub = subs.next()) {
            for (const ObjectKind kind :
                 {ObjectKind::polygon, ObjectKind::polyline, ObjectKind::point}) {
                ObjectWalk walk(*map, *level, *sub, kind);
                // Declared outside the loop because its last value is checked afterwards: the loop
                // stops on anything but an object, and only that value tells a proper end from a
                // failure.
                WalkStep step;
                while ((step = walk.next()) == WalkStep::object) {
                    const MapObject& o = walk.object();
                    // A line or area needs at least two vertices to have any extent; points are
                    // exempt.
                    EXPECT_TRUE(kind == ObjectKind::point || o.vertices.size() >= 2);
                    for (const MapPoint& v : o.vertices) {
                        EXPECT_TRUE(bounds.contains(v)) << v.x << " " << v.y;
                    }
                    for (const std::uint32_t node : o.nodes) {
                        // A vertex without a routing node carries k_no_node; any other value must
                        // be a valid index, so node_count() itself is already out of range.
                        EXPECT_TRUE(node == k_no_node || node < map->node_count());
                    }
                    roads += o.road;
                    if (o.label_offset != k_no_label) {
                        map->get_label_text(kind, o.type, o.label_offset, {}, text);
                        EXPECT_FALSE(text.empty());
                        // Names from all levels and kinds gather in one set, so the same street
                        // met at several levels counts once.
                        names.insert(text);
                    }
                }
                EXPECT_EQ(step, WalkStep::end);
            }
        }
        EXPECT_FALSE(subs.damaged());
    }
    // Counts road objects, not distinct roads: one found at two levels adds two.
    EXPECT_GT(roads, 100u);
    EXPECT_TRUE(names.contains(u"улица Академика Королёва"));
    EXPECT_TRUE(names.contains(u"Останкинский дворцовый пруд"));
    const TurnRestrictions restrictions = read_turn_restrictions(*map);
    EXPECT_FALSE(restrictions.damaged);
    // A list that ended early without being flagged as damaged would still show up here as a
    // smaller count.
    EXPECT_EQ(restrictions.records.size(), map->restriction_count());
}

}  // namespace
}  // namespace tarvo::map
