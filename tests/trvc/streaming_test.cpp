// What the atlas's streaming passes rest on: node locations kept compactly,
// in or out of id order, and features set aside on disk that come back
// whole and in order.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/temp_folder.h"
#include "trvc/feature_spill.h"
#include "trvc/line_merge.h"
#include "trvc/node_locations.h"

namespace tarvo::trvc {
namespace {

TEST(NodeLocations, FindsEveryNodeWhateverItsIdAndOrder) {
    NodeLocations store;
    std::vector<std::uint64_t> ids;
    // Ids close together, gaps wider than 32 bits, and a few out of order.
    for (std::uint64_t i = 0; i < 1000; ++i) {
        ids.push_back(10 + i * 3);
    }
    for (std::uint64_t i = 0; i < 300; ++i) {
        ids.push_back((std::uint64_t{1} << 40) + i * (std::uint64_t{5} << 32));
    }
    ids.push_back(7);
    ids.push_back(11);
    ids.push_back(static_cast<std::uint64_t>(-5));  // a negative id of an unsaved edit
    for (const std::uint64_t id : ids) {
        store.set(id, osmium::Location{static_cast<std::int32_t>(id % 1000),
                                       static_cast<std::int32_t>(id % 997)});
    }
    EXPECT_EQ(store.size(), ids.size());
    for (const std::uint64_t id : ids) {
        const osmium::Location at = store.get(id);
        ASSERT_TRUE(at.valid()) << id;
        EXPECT_EQ(at.x(), static_cast<std::int32_t>(id % 1000)) << id;
        EXPECT_EQ(at.y(), static_cast<std::int32_t>(id % 997)) << id;
    }
    for (const std::uint64_t missing : {std::uint64_t{0}, std::uint64_t{12}, std::uint64_t{3000},
                                        (std::uint64_t{1} << 40) + 1, std::uint64_t{1} << 62}) {
        EXPECT_FALSE(store.get(missing).valid()) << missing;
    }
}

Feature feature(int k) {
    Feature f;
    f.geometry = k % 3 == 0 ? Geometry::area : Geometry::line;
    f.type = static_cast<std::uint16_t>(k);
    f.coarsest_bits = static_cast<std::uint8_t>(16 + k % 10);
    f.label = k % 2 == 0 ? u"Улица " + std::u16string(static_cast<std::size_t>(k % 7), u'x') : u"";
    for (int i = 0; i <= k % 20; ++i) {
        f.points.push_back({k * 100 + i, -k * 100 - i});
        f.nodes.push_back(std::int64_t{k} * 1000 + i);
    }
    if (k % 3 == 0) {
        f.holes = {{{1, 2}, {3, 4}, {1, 2}}, {}};
    }
    f.way_id = -k;
    f.road = k % 4 == 0;
    f.one_way = k % 8 == 0;
    return f;
}

bool same(const Feature& a, const Feature& b) {
    return a.geometry == b.geometry && a.type == b.type && a.coarsest_bits == b.coarsest_bits &&
           a.label == b.label && a.points == b.points && a.holes == b.holes && a.nodes == b.nodes &&
           a.way_id == b.way_id && a.road == b.road && a.one_way == b.one_way;
}

TEST(FeatureSpill, GivesEachBucketItsFeaturesBackInOrder) {
    const test::TempFolder folder;
    // A budget of a few features: most go through the file.
    FeatureSpill spill(folder.path().string(), 512);
    for (int k = 0; k < 500; ++k) {
        spill.add(static_cast<std::size_t>(k % 7), feature(k));
    }
    for (std::size_t bucket = 0; bucket < 7; ++bucket) {
        std::vector<Feature> back;
        ASSERT_TRUE(spill.take(bucket, back));
        std::vector<int> expected;
        for (int k = static_cast<int>(bucket); k < 500; k += 7) {
            expected.push_back(k);
        }
        ASSERT_EQ(back.size(), expected.size());
        EXPECT_EQ(spill.features_of(bucket), expected.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_TRUE(same(back[i], feature(expected[i]))) << bucket << " " << i;
        }
    }
    std::vector<Feature> none;
    EXPECT_TRUE(spill.take(99, none));
    EXPECT_TRUE(none.empty());
}

TEST(FeatureSpill, TellsDamagedBytes) {
    std::vector<std::uint8_t> bytes;
    append_feature(feature(9), bytes);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::uint8_t* at = bytes.data();
        Feature f;
        EXPECT_FALSE(read_feature(at, bytes.data() + cut, f)) << cut;
    }
    const std::uint8_t* at = bytes.data();
    Feature f;
    EXPECT_TRUE(read_feature(at, bytes.data() + bytes.size(), f));
    EXPECT_TRUE(same(f, feature(9)));
}

Feature line(std::uint16_t type, std::vector<std::int64_t> nodes) {
    Feature f;
    f.geometry = Geometry::line;
    f.type = type;
    for (const std::int64_t n : nodes) {
        f.points.push_back({static_cast<std::int32_t>(n * 10), 0});
    }
    f.nodes = std::move(nodes);
    return f;
}

// The overview joins the short ways of a road or a border, which its coarse
// levels would each leave out, into lines that stay.
TEST(MergeLines, JoinsWaysOfOneKindAtTheirEnds) {
    std::vector<Feature> in;
    in.push_back(line(0x02, {3, 4, 5}));
    in.push_back(line(0x02, {1, 2, 3}));  // before the first
    in.push_back(line(0x02, {7, 6, 5}));  // after it, drawn the other way
    in.push_back(line(0x1E, {7, 8}));     // another type at the same node
    Feature named = line(0x02, {8, 9});
    named.label = u"A1";
    in.push_back(named);
    Feature road = line(0x02, {9, 10});
    road.road = true;
    in.push_back(road);
    Feature village;
    village.type = 0x0E00;
    village.points = {{5, 5}};
    in.push_back(village);
    in.push_back(line(0x18, {20, 21, 22, 20}));  // a ring stays as it is
    in.push_back(line(0x18, {20, 23}));

    const std::vector<Feature> out = merge_lines(std::move(in));
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].nodes, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(out[0].points.size(), 7u);
    EXPECT_EQ(out[0].points.front().x, 10);
    EXPECT_EQ(out[0].points.back().x, 70);
    EXPECT_EQ(out[1].type, 0x1E);
    EXPECT_EQ(out[2].label, u"A1");
    EXPECT_TRUE(out[3].road);
    EXPECT_EQ(out[4].geometry, Geometry::point);
    EXPECT_EQ(out[5].nodes, (std::vector<std::int64_t>{20, 21, 22, 20}));
    EXPECT_EQ(out[6].nodes, (std::vector<std::int64_t>{20, 23}));
}

}  // namespace
}  // namespace tarvo::trvc
