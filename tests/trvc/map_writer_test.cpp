// The writer's bytes checked against the layout of the map file format, with
// every byte of two small maps worked out by hand.

#include "map/writer/map_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarvo::map::writer {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads four bytes, lowest first, so 0x5E 0x02 0 0 gives 606. The top byte is widened to unsigned
// before its shift because a value from 0x80 up would otherwise land in the sign bit of an int.
// Nothing checks the range: at + 3 must lie inside the buffer.
std::uint32_t u32_at(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Copies the bytes out so that a whole run can be compared with one EXPECT_EQ; from + count must
// not pass the end of the buffer.
Bytes slice(const Bytes& b, std::size_t from, std::size_t count) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(from + count));
}

TEST(MapWriter, OnePointWithInlineLabel) {
    // With share_from_uses at 0 the label stays inside the point's own data, which is why the
    // shared label area checked below starts at 624, the end of the file, and is empty.
    MapWriter writer({u"T", u"C", "", 2024, 5, 0}, {.share_from_uses = 0});
    const auto level = writer.add_level(24);
    const auto sub = writer.add_subdivision(level);
    // At 24 level bits one level unit is 128 map units, so this point lies exactly on the grid at
    // (10, 20) and nothing is lost to rounding.
    writer.add_point(level, sub, 0x2A00, u"AB", {10 * 128, 20 * 128});
    const WriteResult r = writer.write();
    ASSERT_TRUE(r.ok) << r.error;
    const Bytes& b = r.bytes;
    // Stops the test on a wrong size, since the reads that follow index the buffer unchecked. The
    // parts add up as 564 + 34 bytes of codes = 598, + 8 for the level = 606, + 17 for the
    // subdivision = 623, + 1 byte of data = 624.
    ASSERT_EQ(b.size(), 624u);
    EXPECT_EQ(slice(b, 0, 4), (Bytes{'G', 'T', 'R', 'V'}));
    EXPECT_EQ(u32_at(b, 4), 3u);
    EXPECT_EQ(u32_at(b, 8), 624u);
    // The bounds of a single point have equal corners: x is 10 * 128 = 1280 map units, or 2560
    // file units, and y is twice that.
    EXPECT_EQ(u32_at(b, 16), 2560u);  // file units are half map units
    EXPECT_EQ(u32_at(b, 20), 5120u);
    EXPECT_EQ(u32_at(b, 24), 2560u);
    EXPECT_EQ(u32_at(b, 28), 5120u);
    EXPECT_EQ(slice(b, 32, 8), (Bytes{24, 0, 24, 0, 0xE8, 0x07, 5, 0}));
    EXPECT_EQ(slice(b, 40, 4), (Bytes{'T', 0, 0, 0}));
    EXPECT_EQ(slice(b, 232, 4), (Bytes{'C', 0, 0, 0}));
    EXPECT_EQ(u32_at(b, 428), 564u);  // code section
    EXPECT_EQ(u32_at(b, 432), 624u);  // empty shared label area
    EXPECT_EQ(u32_at(b, 436), 0u);
    EXPECT_EQ(u32_at(b, 440), 598u);  // level table
    EXPECT_EQ(u32_at(b, 444), 1u);
    EXPECT_EQ(u32_at(b, 448), 0u);
    EXPECT_EQ(u32_at(b, 452), 0u);
    EXPECT_EQ(b[456], 0);
    EXPECT_EQ(b[500], 1);  // heights in metres
    EXPECT_EQ(u32_at(b, 504), 0u);
    EXPECT_EQ(u32_at(b, 508), 0u);
    const Bytes codes = {
        0x02, 0x00, 0x41, 0x00, 0x01, 0x00, 0x42, 0x00, 0x01, 0x01,  // A characters
        0x01, 0x00, 0x02, 0x00, 0x00,                                // A lengths: no bits
        0x00, 0x00, 0x00, 0x00,                                      // alphabet B unused
        0x01, 0x00, 0x00, 0x2A, 0x00,                                // point types
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // unused codes
    };
    EXPECT_EQ(slice(b, 564, codes.size()), codes);
    // The level's entry holds the offset of its first subdivision (0x025E = 606), a two-byte count
    // of 1 and the 24 level bits.
    EXPECT_EQ(slice(b, 598, 8), (Bytes{0x5E, 0x02, 0, 0, 1, 0, 24, 0}));
    // Corner 10, 20, extent 0 × 0, data at 623 with a one-byte point size.
    EXPECT_EQ(slice(b, 606, 17),
              (Bytes{10, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0x6F, 0x02, 0x00, 0x10, 0x01}));
    // Tag 1, then A = 0 and B = 1; a point in a 0 × 0 subdivision has no position bits.
    EXPECT_EQ(b[623], 0x09);
}

TEST(MapWriter, RoadsWithSharedLabelBiasAndRestriction) {
    // A label used twice or more goes to the shared area. "Abc" stands on both the road and the
    // polyline, so it is written once, at 658.
    MapWriter writer({}, {.share_from_uses = 2});
    const auto level = writer.add_level(31);
    const auto sub = writer.add_subdivision(level);
    writer.set_road_node_count(2);
    // The node list runs parallel to the vertices: the ends are nodes 0 and 1, and k_no_node marks
    // the middle vertex as plain. Both ids stay below the node count of 2 set above.
    const ObjectRef road =
        writer.add_road(level, sub, 0x06, u"Abc", {{100, 200}, {103, 201}, {101, 201}},
                        {k_one_way, {0, k_no_node, 1}});
    writer.add_polyline(level, sub, 0x06, u"Abc", {{101, 201}, {104, 202}});
    writer.add_restriction({0, 1, 0, road, road});
    const WriteResult r = writer.write();
    ASSERT_TRUE(r.ok) << r.error;
    const Bytes& b = r.bytes;
    ASSERT_EQ(b.size(), 662u);
    EXPECT_EQ(u32_at(b, 432), 658u);
    EXPECT_EQ(u32_at(b, 436), 0u);  // one shared label at offset 0 needs no bits
    EXPECT_EQ(u32_at(b, 440), 626u);
    // The x steps are +3 and −2 on the road and +3 on the polyline. Adding the bias of 2 turns
    // them into 5, 0 and 5, so the x step table needs just the values 0 and 5. The y steps 1, 0
    // and 1 are not negative and keep a bias of 0.
    EXPECT_EQ(u32_at(b, 448), 2u);  // smallest x step is −2
    EXPECT_EQ(u32_at(b, 452), 0u);
    EXPECT_EQ(u32_at(b, 504), 2u);
    EXPECT_EQ(u32_at(b, 508), 1u);
    EXPECT_EQ(u32_at(b, 512), 659u);
    // Ten bits are the fewest that hold 651, since 2^9 = 512 is too small and 2^10 = 1024 is
    // enough.
    EXPECT_EQ(u32_at(b, 516), 10u);  // the road object sits at 651
    const Bytes codes = {
        0x03, 0x00, 0x63, 0x00, 0x01, 0x00, 0x41, 0x00, 0x02, 0x01,
        0x62, 0x00, 0x02, 0x03, 0x01, 0x00, 0x03, 0x00, 0x00,        // A lengths
        0x00, 0x00, 0x00, 0x00,                                      // alphabet B
        0x00, 0x00,                                                  // point types
        0x01, 0x00, 0x06, 0x00, 0x00,                                // polyline types
        0x00, 0x00,                                                  // polygon types
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x01, 0x01,  // x steps + 2
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01,  // y steps
        0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x01,  // vertex counts − 1
    };
    EXPECT_EQ(slice(b, 564, codes.size()), codes);
    EXPECT_EQ(slice(b, 626, 8), (Bytes{0x7A, 0x02, 0, 0, 1, 0, 31, 0}));
    // At 31 level bits a level unit is one map unit: x runs from 100 to 104 and y from 200 to 202,
    // which gives the extent 4 × 2. The data offset 0x028B is 651.
    EXPECT_EQ(slice(b, 634, 17),
              (Bytes{100, 0, 0, 0, 200, 0, 0, 0, 4, 0, 2, 0, 0x8B, 0x02, 0x00, 0x04, 0x07}));
    // The road: reference tag, road and attribute flags, 0x40, corner, count,
    // node 0, a plain vertex, node 1, trailing bit. Then the plain polyline.
    EXPECT_EQ(slice(b, 651, 7), (Bytes{0x0E, 0x04, 0x00, 0x36, 0x06, 0x4A, 0x06}));
    // Lowest bit first, 0x35 reads 1 0 for the tag, 1 0 for A, 1 1 for b and 0 for c, as the
    // character table above assigns them.
    EXPECT_EQ(b[658], 0x35);  // "Abc" in alphabet A
    // Lowest bit first: one bit for each node (0, 1, 0), then the road's offset 651 twice in ten
    // bits each. That makes 23 bits, padded to three bytes.
    EXPECT_EQ(slice(b, 659, 3), (Bytes{0x5A, 0x74, 0x51}));
}

// Each case gets a fresh writer, and the fault shows only in the result of write(): the add calls
// take the bad object without a report the test could check.
TEST(MapWriter, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        int bits;
        std::vector<MapPoint> vertices;
        WriteError error;
    };
    // The extent of a subdivision is stored in two bytes per axis, hence the limit of 65535. At 31
    // bits the 70000 map units are as many level units; a coarser level would shrink them below
    // the limit.
    const Case cases[] = {
        {"subdivision wider than 65535 level units",
         31,
         {{0, 0}, {70000, 0}},
         WriteError::subdivision_too_wide},
        {"no vertices", 24, {}, WriteError::object_without_vertices},
    };
    for (const Case& c : cases) {
        MapWriter writer({});
        const auto level = writer.add_level(c.bits);
        writer.add_polyline(level, writer.add_subdivision(level), 1, u"", c.vertices);
        const WriteResult r = writer.write();
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error_kind, c.error) << c.what;
        EXPECT_EQ(r.error, write_error_text(c.error)) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        // These faults lie in the objects themselves, so they must not be reported as data that
        // would fit if it were spread over several files.
        EXPECT_FALSE(too_big_for_one_file(r.error_kind)) << c.what;
        EXPECT_TRUE(r.bytes.empty()) << c.what;
    }
}

TEST(MapWriter, TooManySubdivisionsAreTooBigForOneFile) {
    MapWriter writer({});
    const auto level = writer.add_level(24);
    // 65536 is one more than the two-byte count in the level's entry can hold. The subdivisions
    // stay empty, so their number alone causes the refusal.
    for (int i = 0; i < 0x10000; ++i) {
        writer.add_subdivision(level);
    }
    const WriteResult r = writer.write();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error_kind, WriteError::too_many_subdivisions);
    EXPECT_TRUE(too_big_for_one_file(r.error_kind));
}

TEST(MapWriter, ARestrictionOverAnythingButARoadIsRefused) {
    MapWriter writer({});
    const auto level = writer.add_level(24);
    const auto sub = writer.add_subdivision(level);
    writer.set_road_node_count(2);
    const ObjectRef road = writer.add_road(level, sub, 0x06, u"", {{0, 0}, {256, 0}}, {0, {0, 1}});
    // Has the same type 0x06 as the road, so the refusal has to come from how the object was added
    // and not from its type code.
    const ObjectRef line = writer.add_polyline(level, sub, 0x06, u"", {{0, 0}, {0, 256}});
    writer.add_restriction({0, 1, 0, road, line});
    EXPECT_EQ(writer.write().error_kind, WriteError::restriction_not_on_a_road);
}

TEST(MapWriter, LongStepsAreCutSoEveryDeltaFitsOneBias) {
    MapWriter writer({});
    const auto level = writer.add_level(31);
    // 60000 units still fit the extent of one subdivision, so the writer must cut the step instead
    // of refusing the line.
    writer.add_polyline(level, writer.add_subdivision(level), 1, u"", {{0, 0}, {60000, -60000}});
    const WriteResult r = writer.write();
    ASSERT_TRUE(r.ok) << r.error;
    // Two pieces of 30000 each: one x step value and one y step value, bias 30000.
    EXPECT_EQ(u32_at(r.bytes, 448), static_cast<std::uint32_t>(-30000));
    // The y steps are both −30000, so their bias is +30000. The x steps are both +30000, so theirs
    // is negative and stands in the unsigned field as its wrapped value.
    EXPECT_EQ(u32_at(r.bytes, 452), 30000u);
}

// Builds the same map with two separate writers, so an order taken from memory addresses, or a
// byte left unset, could show up as a difference. The labels repeat and mix scripts to put several
// characters and uses through the code tables.
TEST(MapWriter, SameObjectsGiveSameBytes) {
    auto build = [] {
        MapWriter writer({u"Карта", u"© OpenStreetMap", "OSM"});
        const auto level = writer.add_level(24);
        const auto sub = writer.add_subdivision(level);
        for (int i = 0; i < 50; ++i) {
            writer.add_polyline(level, sub, static_cast<std::uint16_t>(1 + i % 5),
                                i % 3 ? u"улица Ленина" : u"Rue",
                                {{i * 999, 0}, {i * 999 + 7000, i * 300}});
        }
        return writer.write().bytes;
    };
    EXPECT_EQ(build(), build());
}

// Subdivisions are prepared and written on several threads at once: the file
// must not depend on how many, nor on which finishes first.
TEST(MapWriter, ThreadsLeaveTheBytesAsTheyAre) {
    auto build = [](std::size_t threads) {
        MapWriter writer({u"Map", u"", "OSM"}, {.threads = threads});
        // The highest node id is 39 * 10 + 9 + 1 = 400, so 401 nodes are needed. The last id of
        // one subdivision is the first of the next, which joins roads across subdivisions.
        writer.set_road_node_count(401);
        ObjectRef first{}, last{};
        for (const int bits : {20, 24, 28}) {
            const auto level = writer.add_level(bits);
            for (int s = 0; s < 40; ++s) {
                const auto sub = writer.add_subdivision(level);
                for (int i = 0; i < 12; ++i) {
                    const std::int32_t x = s * 40000 + i * 3000;
                    // Every fourth label is the Cyrillic word and the others run from "Street B"
                    // to "Street L". Each recurs in all 120 subdivisions, so label use has to be
                    // counted across the work of different threads.
                    const std::u16string label =
                        i % 4 ? u"Street " + std::u16string(1, u'A' + i) : std::u16string(u"улица");
                    const std::uint32_t node = static_cast<std::uint32_t>(s * 10 + i % 10);
                    const ObjectRef ref =
                        bits == 28 ? writer.add_road(level, sub, 0x06, label,
                                                     {{x, 0}, {x + 2000, 900}, {x + 2500, 70000}},
                                                     {0, {node, k_no_node, node + 1}})
                                   : writer.add_polygon(level, sub, 0x50, label,
                                                        {{x, 0}, {x + 2000, 0}, {x, 5000}});
                    // The references for the restriction are taken on the 28-bit level alone,
                    // because the other two levels hold polygons and a restriction must name
                    // roads.
                    if (bits == 28 && s == 0 && i == 0) {
                        first = ref;
                    }
                    last = bits == 28 ? ref : last;
                }
                writer.add_point(level, sub, 0x2A00, u"Café", {s * 40000, 100});
            }
        }
        writer.add_restriction({0, 1, 399, first, last});
        const WriteResult r = writer.write();
        EXPECT_TRUE(r.ok) << r.error;
        return r.bytes;
    };
    // The single-threaded file is the reference that the runs with 4 and 16 threads must match
    // byte for byte.
    const Bytes one = build(1);
    EXPECT_EQ(build(4), one);
    EXPECT_EQ(build(16), one);
}

TEST(MapWriter, ThreadsReportTheFirstFaultInFileOrder) {
    MapWriter writer({}, {.threads = 8});
    const auto level = writer.add_level(31);
    for (int s = 0; s < 64; ++s) {
        const auto sub = writer.add_subdivision(level);
        // Subdivisions 0 to 19 are valid, 20 is too wide and 21 to 63 have an object without
        // vertices. A later fault may be found first on another thread, yet the result must name
        // the one from subdivision 20.
        if (s == 20) {
            writer.add_polyline(level, sub, 1, u"", {{0, 0}, {70000, 0}});  // too wide
        } else if (s > 20) {
            writer.add_polyline(level, sub, 1, u"", {});  // no vertices
        } else {
            writer.add_polyline(level, sub, 1, u"", {{0, 0}, {10, 10}});
        }
    }
    EXPECT_EQ(writer.write().error_kind, WriteError::subdivision_too_wide);
}

}  // namespace
}  // namespace tarvo::map::writer
