/*
 * Checks the map reader, from header detection to the decoding of single objects, on files built
 * in memory. The bytes come from a bare header, a map written byte by byte, or build_map of the
 * fixture, and open_bytes turns them into an open map. The object tests then take a level from the
 * map, step through its records with SubdivisionWalk and decode one kind of object of one
 * subdivision with ObjectWalk. Bytes are patched or cut before opening, and a change of size needs
 * the length at offset 8 written again, because detection compares it with the real size.
 */
#include "map/trv_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map/label.h"
#include "map/object_walk.h"
#include "map/subdivision_walk.h"
#include "map/trv_fixture.h"

namespace tarvo::map {
namespace {

using testing::BuiltMap;
using testing::LabelRecipe;
using testing::MapRecipe;
using testing::ObjectRecipe;
using testing::SubdivisionRecipe;

// Takes the bytes by value and moves them into the map's storage, so a caller can keep its own
// copy and patch it for the next map. The check is an EXPECT, so the map is returned even when
// open() fails. Damaged code lists do not make open() fail; they show in codes_damaged().
std::unique_ptr<TrvMap> open_bytes(std::vector<std::uint8_t> bytes) {
    auto map = std::make_unique<TrvMap>(u"test.trv", MapStorage::from_bytes(std::move(bytes)));
    EXPECT_TRUE(map->open());
    return map;
}

// By default gives the shortest file that detection accepts: magic, version 3, a length field
// equal to the size, and zeros elsewhere except for the code section offset. A caller that appends
// bytes must write offset 8 again. The size must be at least 432, since the last write below ends
// at byte 431.
std::vector<std::uint8_t> bare_header(std::size_t size = 564) {
    std::vector<std::uint8_t> bytes(size, 0);
    bytes[0] = 'G';
    bytes[1] = 'T';
    bytes[2] = 'R';
    bytes[3] = 'V';
    bytes[4] = 3;
    testing::put_u32(bytes, 8, static_cast<std::uint32_t>(size));
    // An empty list is a two-byte count of zero, so the ten lists take bytes 520 to 539. With this
    // offset left at zero the lists would start at the magic, and 'G', 'T' would be read as a
    // count of 0x5447.
    testing::put_u32(bytes, 428, 520);  // ten empty code lists in the unused header bytes
    return bytes;
}

// The view and the file size come from the same vector, so a rejected length is one that disagrees
// with the real size, not one that disagrees with a partial view.
bool detects(const std::vector<std::uint8_t>& bytes) {
    return TrvMap::detect(platform::ByteView(bytes.data(), bytes.size()), bytes.size());
}

TEST(TrvDetection, NeedsHeaderMagicVersionAndLength) {
    EXPECT_TRUE(detects(bare_header()));
    auto v0 = bare_header();
    v0[4] = 0;
    EXPECT_TRUE(detects(v0));
    auto v4 = bare_header();
    v4[4] = 4;
    EXPECT_FALSE(detects(v4));
    // Byte 7 is the top byte of the little-endian version, which becomes 0x80000003. Read as
    // signed it would be negative and pass a test for at most 3.
    auto huge_version = bare_header();
    huge_version[7] = 0x80;  // compared unsigned
    EXPECT_FALSE(detects(huge_version));
    // One below, one above and far from the real 564: the length must match exactly, so neither a
    // cut file nor one with extra bytes at its end is accepted.
    for (const std::uint32_t length : {563u, 565u, 0u}) {
        auto wrong = bare_header();
        testing::put_u32(wrong, 8, length);
        EXPECT_FALSE(detects(wrong)) << length;
    }
    // Here the length field agrees with the size, so the refusal comes from the header being one
    // byte short of 564.
    EXPECT_FALSE(detects(bare_header(563)));
    auto magic = bare_header();
    magic[3] = 'v';
    EXPECT_FALSE(detects(magic));
    EXPECT_TRUE(detects(bare_header(5000)));
}

TEST(TrvHeader, DerivedValues) {
    auto bytes = bare_header();
    // File units are halved with rounding down, not towards zero: -2000001 gives -1000001, where a
    // plain division would give -1000000. The two extreme values show that the halves keep their
    // sign, 0x80000000 giving -0x40000000.
    testing::put_u32(bytes, 16, static_cast<std::uint32_t>(-2000001));
    testing::put_u32(bytes, 20, 4000);
    testing::put_u32(bytes, 24, 0x7FFFFFFF);
    testing::put_u32(bytes, 28, 0x80000000u);
    testing::put_u16(bytes, 32, 24);
    testing::put_u16(bytes, 34, 16);
    bytes[500] = 0xFE;  // bit 0 clear: heights in feet
    // Five nodes are numbered 0 to 4, and 4 needs three bits, hence the index width of 3. A count
    // other than zero is also what makes the map have a road network.
    testing::put_u32(bytes, 504, 5);
    const auto map = open_bytes(bytes);
    EXPECT_EQ(map->get_bounds(), (MapRect{-1000001, 2000, 0x3FFFFFFF, -0x40000000}));
    EXPECT_EQ(map->get_min_zoom(), 7);
    EXPECT_EQ(map->get_max_zoom(), 19);
    EXPECT_TRUE(map->heights_in_feet());
    EXPECT_TRUE(map->has_road_network());
    EXPECT_EQ(map->node_index_width(), 3);
    EXPECT_FALSE(map->codes_damaged());  // ten empty code lists of zero bytes each

    // The width is the number of bits for the largest index, nodes - 1: 256 nodes end at 255 and
    // fit 8 bits, 257 need a ninth. A single node needs no bits, as its index can only be 0, and
    // no nodes at all must not wrap to a width of 32.
    const std::pair<std::uint32_t, int> widths[] = {{0, 0}, {1, 0}, {2, 1}, {256, 8}, {257, 9}};
    for (const auto& [nodes, width] : widths) {
        auto b = bare_header();
        testing::put_u32(b, 504, nodes);
        EXPECT_EQ(open_bytes(b)->node_index_width(), width) << nodes;
    }
}

TEST(TrvHeader, SourceNamedGarminInAnyCase) {
    const std::pair<std::string, bool> cases[] = {
        {"Garmin", true},   {"GARMIN", true}, {"gArMiN", true},        {"", false},
        {"Garmin2", false}, {"Garmi", false}, {"OpenStreetMap", false}};
    for (const auto& [source, garmin] : cases) {
        auto bytes = bare_header();
        // The name is copied without its terminator; the zeros of the bare header end it. The
        // cases one letter longer and one letter shorter show that the whole name is compared and
        // not a prefix.
        std::copy(source.begin(), source.end(), bytes.begin() + 456);
        EXPECT_EQ(open_bytes(bytes)->source_is_garmin(), garmin) << source;
    }
    auto unterminated = bare_header();
    // Fills the name field up to the flags byte at 500 and leaves no terminator, so the reader has
    // to stop at the end of the field by itself.
    std::fill(unterminated.begin() + 456, unterminated.begin() + 500, 'G');
    EXPECT_FALSE(open_bytes(unterminated)->source_is_garmin());
}

TEST(TrvHeader, InfoCutsTitleAndCopyright) {
    MapRecipe recipe;
    // Both strings are longer than the info keeps: 40 characters are cut to 32 and 70 to 63. Each
    // of these characters is one UTF-16 unit, so the limits count units and no pair is split.
    recipe.title = std::u16string(40, u'Т');
    recipe.copyright = std::u16string(70, u'©');
    recipe.year = 2025;
    recipe.month = 3;
    // A day of zero comes back as zero: the date parts are passed on as stored, without a check
    // against the calendar.
    recipe.day = 0;
    const auto map = open_bytes(testing::build_map(recipe).bytes);
    const MapInfo info = map->get_info();
    EXPECT_EQ(info.title, std::u16string(32, u'Т'));
    EXPECT_EQ(info.copyright, std::u16string(63, u'©'));
    EXPECT_EQ(info.year, 2025);
    EXPECT_EQ(info.month, 3);
    EXPECT_EQ(info.day, 0);
}

// A map written byte by byte: one level of 24 bits, one subdivision at
// (100, 200) of 15 x 3 level units, one polyline and one labelled point.
std::vector<std::uint8_t> hand_made_map() {
    // Independent of build_map, so a mistake shared by the fixture's writer and the reader cannot
    // hide here. Offsets are fixed by hand; inserting a byte in one part moves all later parts and
    // the numbers that point to them.
    auto bytes = bare_header();
    // The ten lists stand in the order of CodeId. Each is a two-byte count followed by entries of
    // a two-byte value, a length in bits and the code bytes. A length of 0 has no code bytes, so
    // such an entry takes three bytes, while the two line types with one-bit codes take four each.
    const std::uint8_t codes[] = {
        0x01, 0x00, 0x41, 0x00, 0x00,                                // A characters: 'A', 0 bits
        0x01, 0x00, 0x02, 0x00, 0x00,                                // A lengths: 2, 0 bits
        0x00, 0x00,                                                  // B characters: none
        0x00, 0x00,                                                  // B lengths: none
        0x01, 0x00, 0x00, 0x2A, 0x00,                                // points: 0x2A00
        0x02, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01,  // lines: 0x06 "0", 0x01 "1"
        0x00, 0x00,                                                  // polygons: none
        0x01, 0x00, 0x0A, 0x00, 0x00,                                // x deltas: 10
        0x01, 0x00, 0x03, 0x00, 0x00,                                // y deltas: 3
        0x01, 0x00, 0x01, 0x00, 0x00,                                // counts: 1 (two vertices)
    };
    bytes.insert(bytes.end(), std::begin(codes), std::end(codes));       // 564 ... 609
    // An entry of the level table takes 8 bytes: the offset of the first record, here 0x026A =
    // 618, then the number of subdivisions and the bits of the level.
    const std::uint8_t level[] = {0x6A, 0x02, 0, 0, 0x01, 0x00, 24, 0};  // at 610: first 618
    bytes.insert(bytes.end(), std::begin(level), std::end(level));
    // The fixed part is 16 bytes. Its last four hold a 24-bit data offset, 0x000280 = 640, and a
    // byte with the lengths of the size fields, two bits each from the lowest: 0x14 is 00 for
    // polygons, 01 for polylines and 01 for points.
    const std::uint8_t record[] = {
        100,  0,    0, 0, 200,  0,    0,    0,
        15,   0,    3, 0, 0x80, 0x02, 0x00, 0x14,  // data at 640; size fields of 0, 1 and 1 bytes
        0x02, 0x01,                                // polylines 2 bytes, points 1 byte
    };
    bytes.insert(bytes.end(), std::begin(record), std::end(record));  // 618 ... 635
    // The record ends before 636 and the data starts at 640. The four bytes between show that the
    // object data is found through the record's offset and not by reading on.
    bytes.resize(640, 0);
    // Polyline: tag 00, type "1", x 5 (4 bits), y 2 (2 bits), trailing 0.
    bytes.push_back(0x2C);
    // Bits are taken from the lowest up. 0x2C gives 0,0 for the tag, 1 for the type, 1,0,1,0 for x
    // = 5 and 0 as the low bit of y; this byte's first bit is the high bit, so y = 2. A width of
    // 15 needs four bits for x and a height of 3 needs two for y.
    bytes.push_back(0x01);
    // Point: tag 01, "AA" in no bits, type in no bits, x 15, y 0.
    bytes.push_back(0x3D);
    // The point's byte 0x3D read the same way gives tag 1, then 1,1,1,1 for x = 15 and 0,0 for y =
    // 0. Offset 432 is the base of the shared labels; 643 is the end of the file, as this map has
    // none.
    testing::put_u32(bytes, 428, 564);
    testing::put_u32(bytes, 432, 643);
    testing::put_u32(bytes, 436, 8);
    testing::put_u32(bytes, 440, 610);
    testing::put_u32(bytes, 444, 1);
    testing::put_u32(bytes, 448, 4);  // x bias
    // Must come after the last push_back, or the length field would not match the 643 bytes and
    // the map would not be recognised.
    testing::put_u32(bytes, 8, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

TEST(TrvObjects, HandMadeMapDecodesAsWritten) {
    const auto map = open_bytes(hand_made_map());
    ASSERT_FALSE(map->codes_damaged());
    EXPECT_EQ(map->code(trv::Code::vertex_counts).largest_value(), 1);
    // The buffers are sized from the largest values of the code lists: a stored count of 1 means
    // two vertices, and the longest label of 2 symbols gives a symbol buffer one larger.
    EXPECT_EQ(map->vertex_buffer().size(), 2u);
    EXPECT_EQ(map->symbol_buffer().size(), 3u);
    const auto level = map->level(0);
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->finest);
    EXPECT_EQ(level->bits, 24);

    SubdivisionWalk subs(*map, *level);
    const auto sub = subs.next();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->x, 100);
    EXPECT_EQ(sub->y, 200);
    EXPECT_EQ(sub->width, 15);
    EXPECT_EQ(sub->height, 3);
    EXPECT_EQ(sub->data_offset, 640u);
    EXPECT_EQ(sub->polygon_size, 0u);
    EXPECT_EQ(sub->polyline_size, 2u);
    EXPECT_EQ(sub->point_size, 1u);
    EXPECT_EQ(sub->next_record, 636u);
    // Level units become map units by a shift of 31 - bits, which is 7 at 24 bits. The far corner
    // is the origin plus the size, 100 + 15 and 200 + 3.
    EXPECT_EQ(sub->bounds(*level), (MapRect{100 << 7, 200 << 7, 115 << 7, 203 << 7}));
    // next() comes back empty both at the end of the level and on damage, so damaged() has to be
    // asked afterwards to tell the two apart.
    EXPECT_FALSE(subs.next());
    EXPECT_FALSE(subs.damaged());

    ObjectWalk polygons(*map, *level, *sub, ObjectKind::polygon);
    EXPECT_EQ(polygons.next(), WalkStep::end);

    ObjectWalk lines(*map, *level, *sub, ObjectKind::polyline);
    ASSERT_EQ(lines.next(), WalkStep::object);
    const MapObject& line = lines.object();
    EXPECT_EQ(line.type, 0x01);
    EXPECT_EQ(line.offset, 640u);
    EXPECT_EQ(line.label_offset, k_no_label);
    EXPECT_FALSE(line.road);
    ASSERT_EQ(line.vertices.size(), 2u);
    EXPECT_EQ(line.vertices[0], (MapPoint{105 << 7, 202 << 7}));
    EXPECT_EQ(line.vertices[1], (MapPoint{111 << 7, 205 << 7}));  // +10 - 4, +3 - 0
    EXPECT_EQ(lines.next(), WalkStep::end);

    ObjectWalk points(*map, *level, *sub, ObjectKind::point);
    ASSERT_EQ(points.next(), WalkStep::object);
    const MapObject& p = points.object();
    EXPECT_EQ(p.type, 0x2A00);
    EXPECT_EQ(p.vertices[0], (MapPoint{115 << 7, 200 << 7}));
    // An inline label is named by the byte where its object starts, and the tag is read again from
    // there. That is enough for get_label_text to find it later without a walk.
    EXPECT_EQ(p.label_offset, 642u);
    EXPECT_EQ(std::u16string(p.label.begin(), p.label.end()), u"AA");
    EXPECT_EQ(points.next(), WalkStep::end);

    std::u16string text;
    const LabelText t = map->get_label_text(ObjectKind::point, 0x2A00, 642, {}, text);
    EXPECT_EQ(text, u"AA");
    EXPECT_EQ(t.length, 2u);
    // Offset 643 is the end of the file, so there is no tag to read and the label comes back empty
    // instead of failing.
    EXPECT_EQ(map->get_label_text(ObjectKind::point, 0x2A00, 643, {}, text).length, 0u);
}

TEST(TrvSubdivisions, SizeFieldsOfZeroToThreeBytes) {
    auto bytes = bare_header();
    testing::put_u32(bytes, 440, 564);
    testing::put_u32(bytes, 444, 1);
    const std::uint8_t level[] = {0x3C, 0x02, 0, 0, 0x03, 0x00, 20, 0};  // first record at 572
    bytes.insert(bytes.end(), std::begin(level), std::end(level));
    // The byte 0x1B is 00 01 10 11 in binary, so from the low end polygons have 3 bytes, polylines
    // 2 and points 1. The six bytes that follow read 0x010001 = 65537, 0x1234 and 7, and the
    // record takes 16 + 6 = 22 bytes.
    const std::uint8_t first[] = {
        0,    0,    0,    0,    0,    0,    0,    0,
        1,    0,    1,    0,    0x00, 0x00, 0x00, 0x1B,  // fields of 3, 2 and 1 bytes
        0x01, 0x00, 0x01, 0x34, 0x12, 0x07};
    bytes.insert(bytes.end(), std::begin(first), std::end(first));
    // 0xC0 sets just the top two bits, which belong to none of the three kinds. A reader that did
    // not mask them out could take them for a fourth field and lose its place for the third
    // record.
    const std::uint8_t second[] = {
        0, 0, 0, 0, 0,    0,    0,    0,
        1, 0, 1, 0, 0x00, 0x00, 0x00, 0xC0};  // no fields; reserved bits set
    bytes.insert(bytes.end(), std::begin(second), std::end(second));
    const std::uint8_t third[] = {
        0, 0, 0, 0,    0,    0,    0,    0,   1,
        0, 1, 0, 0x00, 0x00, 0x00, 0x10, 0x09};  // a 1-byte point field only
    bytes.insert(bytes.end(), std::begin(third), std::end(third));
    testing::put_u32(bytes, 8, static_cast<std::uint32_t>(bytes.size()));
    const auto map = open_bytes(bytes);
    SubdivisionWalk walk(*map, *map->level(0));
    const auto a = walk.next();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->polygon_size, 65537u);
    EXPECT_EQ(a->polyline_size, 0x1234u);
    EXPECT_EQ(a->point_size, 7u);
    EXPECT_EQ(a->next_record, 572u + 22u);
    const auto b = walk.next();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->polygon_size + b->polyline_size + b->point_size, 0u);
    EXPECT_EQ(b->next_record, b->record_offset + 16u);
    const auto c = walk.next();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->point_size, 9u);
    EXPECT_EQ(c->polyline_size, 0u);
    EXPECT_FALSE(walk.next());
    EXPECT_FALSE(walk.damaged());

    // Cut inside the third record's size field: damage. Cut inside its fixed
    // part: the level simply ends.
    auto in_field = bytes;
    // Removes the point size byte. The third record starts at 610, so its 16 fixed bytes are still
    // whole at 626 and they promise a field that is gone.
    in_field.pop_back();
    testing::put_u32(in_field, 8, static_cast<std::uint32_t>(in_field.size()));
    const auto m1 = open_bytes(in_field);
    SubdivisionWalk w1(*m1, *m1->level(0));
    w1.next();
    w1.next();
    EXPECT_FALSE(w1.next());
    EXPECT_TRUE(w1.damaged());
    // Leaves 623 bytes, 13 of the third record's 16 fixed ones. No field has been promised yet, so
    // this counts as the end of the level although the level table says three records.
    in_field.resize(in_field.size() - 3);
    testing::put_u32(in_field, 8, static_cast<std::uint32_t>(in_field.size()));
    const auto m2 = open_bytes(in_field);
    SubdivisionWalk w2(*m2, *m2->level(0));
    w2.next();
    w2.next();
    EXPECT_FALSE(w2.next());
    EXPECT_FALSE(w2.damaged());
}

TEST(TrvLevels, ChoiceKeepsTheLastLevelNotFinerThanWanted) {
    MapRecipe recipe;
    recipe.levels = {{16, {}}, {20, {}}, {24, {}}};
    const auto map = open_bytes(testing::build_map(recipe).bytes);
    // Levels have 16, 20 and 24 bits. For 22 the last one that is not larger is 20, at index 1;
    // for 29 all three qualify and the last wins.
    EXPECT_EQ(map->choose_level(22), 1u);  // zoom step 10
    EXPECT_EQ(map->choose_level(15), 0u);  // none qualifies: level 0
    EXPECT_EQ(map->choose_level(29), 2u);
    EXPECT_TRUE(map->level(2)->finest);
    EXPECT_FALSE(map->level(1)->finest);
    EXPECT_FALSE(map->level(3));
    auto bytes = testing::build_map(recipe).bytes;
    // The table has three real entries. Entry 999999 would lie about 8 million bytes further on,
    // so it must come back empty, and the choice of a level must neither follow the count nor read
    // past the end.
    testing::put_u32(bytes, 444, 1000000);  // a count far beyond the file
    const auto damaged = open_bytes(bytes);
    EXPECT_TRUE(damaged->level(2));
    EXPECT_FALSE(damaged->level(999999));
    EXPECT_EQ(damaged->choose_level(29), 2u);
}

ObjectRecipe labelled_point(std::uint16_t type, LabelRecipe label) {
    return {type, std::move(label), {{5, 5}}};
}

TEST(TrvLabels, EveryTagAndReference) {
    MapRecipe recipe;
    // In the shared area a tag of 1 means alphabet A and the other values mean B. All four tags
    // are used, so 0, 2 and 3 must each give their text through B.
    recipe.shared_labels = {{1, u"Общий"}, {0, u"Zero"}, {2, u"Two"}, {3, u"Three"}};
    SubdivisionRecipe sub;
    sub.points = {
        labelled_point(0x2A00, {}),
        labelled_point(0x2A01, {LabelRecipe::Kind::inline_a, u"Альфа"}),
        labelled_point(0x2A02, {LabelRecipe::Kind::inline_b, u"Beta"}),
        labelled_point(0x2A03, {LabelRecipe::Kind::reference, {}, 0}),
        labelled_point(0x2A04, {LabelRecipe::Kind::reference, {}, 1}),
        labelled_point(0x2A05, {LabelRecipe::Kind::reference, {}, 2}),
        labelled_point(0x2A06, {LabelRecipe::Kind::reference, {}, 3}),
    };
    recipe.levels = {{24, {sub}}};
    const BuiltMap built = testing::build_map(recipe);
    const auto map = open_bytes(built.bytes);
    const auto level = map->level(0);
    SubdivisionWalk subs(*map, *level);
    const auto s = subs.next();
    ASSERT_TRUE(s);
    const std::u16string expected[] = {u"", u"Альфа", u"Beta", u"Общий", u"Zero", u"Two", u"Three"};
    ObjectWalk walk(*map, *level, *s, ObjectKind::point);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        ASSERT_EQ(walk.next(), WalkStep::object) << i;
        const MapObject& o = walk.object();
        EXPECT_EQ(std::size_t{o.type}, 0x2A00 + i);
        EXPECT_EQ(std::u16string(o.label.begin(), o.label.end()), expected[i]) << i;
        EXPECT_EQ(o.vertices[0], (MapPoint{5 << 7, 5 << 7})) << i;
        // Points 3 to 6 hold references, and their label offset is that of the shared entry, not
        // of the point. Objects with the same reference therefore share one label offset.
        if (i >= 3) {
            EXPECT_EQ(o.label_offset, built.shared_label_offsets[i - 3]) << i;
        }
        // The first point has no label and so no offset to look up.
        if (i > 0) {
            std::u16string text;
            map->get_label_text(ObjectKind::point, o.type, o.label_offset, {}, text);
            EXPECT_EQ(text, expected[i]) << i;
        }
    }
    EXPECT_EQ(walk.next(), WalkStep::end);
}

TEST(TrvLabels, SymbolsBeyondTheBufferAreDecodedAndDropped) {
    MapRecipe recipe;
    SubdivisionRecipe sub;
    sub.points = {labelled_point(1, {LabelRecipe::Kind::inline_a, u"ab"}),
                  labelled_point(2, {LabelRecipe::Kind::inline_b, u"abcdefgh"}),
                  labelled_point(3, {LabelRecipe::Kind::inline_a, u"z"})};
    recipe.levels = {{24, {sub}}};
    const auto map = open_bytes(testing::build_map(recipe).bytes);
    // The longest A label is "ab", so the buffer has 3 places and a walk keeps 2 symbols. The B
    // label of 8 symbols does not enlarge it.
    EXPECT_EQ(map->symbol_buffer().size(), 3u);  // longest A label + 1
    const auto level = map->level(0);
    SubdivisionWalk subs(*map, *level);
    const auto s = subs.next();
    ObjectWalk walk(*map, *level, *s, ObjectKind::point);
    // The second label is cut to "ab", yet all eight of its symbols have to be consumed: type and
    // position follow the label in the bit stream, and stopping early would read them from the
    // wrong bits.
    const std::u16string expected[] = {u"ab", u"ab", u"z"};
    for (const auto& e : expected) {
        ASSERT_EQ(walk.next(), WalkStep::object);
        EXPECT_EQ(std::u16string(walk.object().label.begin(), walk.object().label.end()), e);
    }
    // By offset the whole label comes back.
    std::u16string text;
    // The first walk has already moved on to the third point, so a new one is advanced twice to
    // get the offset of the second.
    ObjectWalk again(*map, *level, *s, ObjectKind::point);
    again.next();
    again.next();
    map->get_label_text(ObjectKind::point, 2, again.object().label_offset, {}, text);
    EXPECT_EQ(text, u"abcdefgh");
}

TEST(TrvLabels, SymbolsOfNoBitsFillTheLabel) {
    MapRecipe recipe;
    SubdivisionRecipe sub;
    // One character and one length: both codes need no bits at all.
    sub.points = {labelled_point(1, {LabelRecipe::Kind::inline_a, std::u16string(300, u'ж')}),
                  labelled_point(2, {LabelRecipe::Kind::inline_a, std::u16string(300, u'ж')})};
    recipe.levels = {{24, {sub}}};
    const auto map = open_bytes(testing::build_map(recipe).bytes);
    const auto level = map->level(0);
    SubdivisionWalk subs(*map, *level);
    const auto s = subs.next();
    ObjectWalk walk(*map, *level, *s, ObjectKind::point);
    // With no bits to run out of, the length value alone ends the label. The second point shows
    // that decoding the first took nothing from the stream that belongs to what follows.
    for (std::uint16_t type = 1; type <= 2; ++type) {
        ASSERT_EQ(walk.next(), WalkStep::object);
        EXPECT_EQ(walk.object().type, type);
        EXPECT_EQ(std::u16string(walk.object().label.begin(), walk.object().label.end()),
                  std::u16string(300, u'ж'));
    }
    std::u16string text;
    // The walk gives all 300 symbols, as its buffer is sized from the code lists, while text
    // fetched by offset is limited to 255. Both points have the same label, so the offset of
    // either gives the same text.
    map->get_label_text(ObjectKind::point, 1, walk.object().label_offset, {}, text);
    EXPECT_EQ(text, std::u16string(255, u'ж'));
}

TEST(TrvLabels, AReferencePastTheEndEndsTheSubdivisionsKind) {
    MapRecipe recipe;
    recipe.shared_labels = {{1, u"x"}};
    SubdivisionRecipe first;
    first.points = {labelled_point(1, {}), labelled_point(2, {LabelRecipe::Kind::reference, {}, 0}),
                    labelled_point(3, {})};
    first.polylines = {{6, {}, {{1, 1}, {2, 2}}}};
    SubdivisionRecipe second;
    second.points = {labelled_point(4, {})};
    recipe.levels = {{24, {first, second}}};
    auto bytes = testing::build_map(recipe).bytes;
    // With the base of the shared labels at the end of the file, even a reference to entry 0
    // points past it. The file keeps its size, so the length field still holds.
    testing::put_u32(bytes, 432, static_cast<std::uint32_t>(bytes.size()));  // base at the end
    const auto map = open_bytes(bytes);
    const auto level = map->level(0);
    SubdivisionWalk subs(*map, *level);
    const auto s1 = subs.next();
    ObjectWalk points(*map, *level, *s1, ObjectKind::point);
    EXPECT_EQ(points.next(), WalkStep::object);
    // A label that cannot be read ends this walk for good: the third point is not delivered,
    // although its own data is intact. Other kinds and other subdivisions have walks of their own
    // and go on.
    EXPECT_EQ(points.next(), WalkStep::label_failed);
    EXPECT_EQ(points.next(), WalkStep::end);
    ObjectWalk lines(*map, *level, *s1, ObjectKind::polyline);
    EXPECT_EQ(lines.next(), WalkStep::object);
    const auto s2 = subs.next();
    ObjectWalk next_points(*map, *level, *s2, ObjectKind::point);
    ASSERT_EQ(next_points.next(), WalkStep::object);
    EXPECT_EQ(next_points.object().type, 4);
    // Routing wants no symbols and only skips the reference.
    ObjectWalk skipping(*map, *level, *s1, ObjectKind::point, LabelSymbols::skipped);
    // The reference has a fixed width in the object, so it can be stepped over without looking at
    // its target, and all three points are delivered.
    EXPECT_EQ(skipping.next(), WalkStep::object);
    EXPECT_EQ(skipping.next(), WalkStep::object);
    EXPECT_EQ(skipping.next(), WalkStep::object);
    EXPECT_EQ(skipping.object().type, 3);
}

// Puts the same three lines on a level of 20 bits and on one of 24, so differences between the
// levels come from the level alone. With nodes = 0 the same recipe gives a map without a network.
MapRecipe road_map(std::uint32_t nodes) {
    MapRecipe recipe;
    recipe.node_count = nodes;
    ObjectRecipe road{0x06, {LabelRecipe::Kind::inline_a, u"Ул"}, {{0, 0}, {10, 5}, {20, -3}}};
    road.road = true;
    road.road_attributes = 0x40;
    // One entry per vertex: the ends are nodes 0 and 2 and the middle vertex is none. With three
    // nodes the largest index is 2, the last one allowed.
    road.nodes = {0, std::nullopt, 2};
    ObjectRecipe plain_road{0x07, {}, {{3, 3}, {4, 4}}};
    plain_road.road = true;
    plain_road.nodes = {std::nullopt, 1};
    ObjectRecipe river{0x1F, {}, {{7, 7}, {9, 1}}};
    SubdivisionRecipe sub;
    // The origin lies below the smallest coordinate, -3, so the stored first positions, which
    // count from the corner, are not negative.
    sub.x = -10;
    sub.y = -10;
    sub.width = 100;
    sub.height = 100;
    sub.polylines = {road, plain_road, river};
    recipe.levels = {{20, {sub}}, {24, {sub}}};
    return recipe;
}

TEST(TrvRoads, OnlyTheFinestLevelOfANetworkCarriesRoadBits) {
    const auto map = open_bytes(testing::build_map(road_map(3)).bytes);
    for (std::size_t li = 0; li < 2; ++li) {
        const auto level = map->level(li);
        SubdivisionWalk subs(*map, *level);
        const auto s = subs.next();
        ObjectWalk walk(*map, *level, *s, ObjectKind::polyline);
        ASSERT_EQ(walk.next(), WalkStep::object) << li;
        const MapObject& road = walk.object();
        // The shift is 31 minus the level's bits, 11 for 20 bits and 7 for 24.
        const int shift = li == 0 ? 11 : 7;
        // Multiplies instead of shifting the coordinate itself, because a left shift of a negative
        // number such as -3 is undefined before C++20.
        EXPECT_EQ(road.vertices[2], (MapPoint{20 * (1 << shift), -3 * (1 << shift)})) << li;
        EXPECT_EQ(road.road, li == 1);
        if (li == 1) {
            EXPECT_EQ(road.road_attributes, k_road_one_way);
            ASSERT_EQ(road.nodes.size(), 3u);
            EXPECT_EQ(road.nodes[0], 0u);
            EXPECT_EQ(road.nodes[1], k_no_node);
            EXPECT_EQ(road.nodes[2], 2u);
        }
        ASSERT_EQ(walk.next(), WalkStep::object);
        EXPECT_EQ(walk.object().road, li == 1);
        // A road without attributes reads as 0. It also must not keep the 0x40 of the road before
        // it, since the walk hands out the same object again and again.
        EXPECT_EQ(walk.object().road_attributes, 0);
        ASSERT_EQ(walk.next(), WalkStep::object);
        EXPECT_EQ(walk.object().type, 0x1F);
        EXPECT_FALSE(walk.object().road);
        EXPECT_EQ(walk.object().vertices[1], (MapPoint{9 * (1 << shift), 1 << shift}));
        EXPECT_EQ(walk.next(), WalkStep::end);
    }
    // Without a network no polyline has road bits, even at the finest level.
    const auto plain = open_bytes(testing::build_map(road_map(0)).bytes);
    const auto finest = plain->level(1);
    SubdivisionWalk subs(*plain, *finest);
    const auto s = subs.next();
    ObjectWalk walk(*plain, *finest, *s, ObjectKind::polyline);
    int count = 0;
    while (walk.next() == WalkStep::object) {
        EXPECT_FALSE(walk.object().road);
        ++count;
    }
    EXPECT_EQ(count, 3);
}

TEST(TrvRoads, AnObjectCanBeDecodedAgainByItsOffset) {
    const auto map = open_bytes(testing::build_map(road_map(3)).bytes);
    const auto level = map->level(1);
    SubdivisionWalk subs(*map, *level);
    const auto s = subs.next();
    ObjectWalk walk(*map, *level, *s, ObjectKind::polyline);
    walk.next();
    walk.next();
    // Copies the offset out of the walk's object; the decoding below needs just this number and
    // the subdivision, not the walk's position.
    const std::uint32_t second = walk.object().offset;
    MapObject again;
    ASSERT_TRUE(ObjectWalk::decode_at(*map, *level, *s, ObjectKind::polyline, second, again));
    EXPECT_EQ(again.type, 0x07);
    EXPECT_EQ(again.nodes[1], 1u);
    // So close to the top of 32 bits that adding a few bytes would wrap round to the start of the
    // file. Such an offset must be refused, not decoded from there.
    EXPECT_FALSE(ObjectWalk::decode_at(*map, *level, *s, ObjectKind::polyline, 0xFFFFFFF0u, again));
}

// A vertex count of 65535 spelled by a code of no bits, with deltas of no
// bits: a few bytes would stand for millions of vertices. The walk finds
// such an object damaged instead of decoding what the data cannot hold.
TEST(TrvDamage, VertexCountsBeyondWhatTheDataHoldsAreDamage) {
    MapRecipe recipe;
    SubdivisionRecipe sub;
    for (int i = 0; i < 200; ++i) {
        ObjectRecipe line;
        line.type = 1;
        line.vertices = {{0, 0}, {10, 10}};
        sub.polylines.push_back(line);
    }
    recipe.levels = {{24, {sub}}};
    // The stored value 1 stands for two vertices, and its code of no bits leaves the count nothing
    // to read from an object.
    recipe.codes[testing::CodeId::vertex_counts] = {{1, 0, 0}};
    const BuiltMap built = testing::build_map(recipe);
    {
        // The unchanged map must decode in full, which shows that codes of no bits are valid in
        // themselves and that the limit does not hit real data.
        const auto honest = open_bytes(built.bytes);
        const auto level = honest->level(0);
        SubdivisionWalk subs(*honest, *level);
        ObjectWalk walk(*honest, *level, *subs.next(), ObjectKind::polyline);
        int lines = 0;
        while (walk.next() == WalkStep::object) {
            ++lines;
        }
        EXPECT_EQ(lines, 200);
    }
    // The vertex count code is the tenth list; each of its entries is a value,
    // a length and the code bytes.
    std::size_t at = built.code_section;
    for (int code = 0; code < 9; ++code) {
        const std::size_t entries = built.bytes[at] | built.bytes[at + 1] << 8;
        at += 2;
        for (std::size_t e = 0; e < entries; ++e) {
            // Two bytes of value and one of length, then the code rounded up to whole bytes: a
            // length of 0 moves on by 3, a length of 1 to 8 by 4.
            at += 3 + (built.bytes[at + 2] + 7) / 8;
        }
    }
    auto crafted = built.bytes;
    // Skips the list's own two-byte count and overwrites the value of its single entry. A stored
    // 0xFFFE means 0xFFFE + 1 = 65535 vertices, which is also the size the vertex buffer takes.
    testing::put_u16(crafted, at + 2, 0xFFFE);
    const auto map = open_bytes(crafted);
    EXPECT_EQ(map->vertex_buffer().size(), 0xFFFFu);
    const auto level = map->level(0);
    SubdivisionWalk subs(*map, *level);
    ObjectWalk walk(*map, *level, *subs.next(), ObjectKind::polyline);
    EXPECT_EQ(walk.next(), WalkStep::damaged);
}

TEST(TrvDamage, IsReportedAndNeverReadPastTheEnd) {
    const BuiltMap built = testing::build_map(testing::sample_map(2));
    // Goes through the whole map as a reader would and tells how many objects came out and whether
    // damage was met. After damage in one kind it still tries the next kinds and subdivisions. A
    // failed label ends its kind but is not counted as damage.
    const auto walk_all = [](TrvMap& map) {
        int objects = 0;
        bool damaged = false;
        for (std::size_t li = 0; li < map.level_count(); ++li) {
            const auto level = map.level(li);
            if (!level) {
                // The level count promised this entry, so a missing one is damage; later entries
                // lie still further on and are not tried.
                damaged = true;
                break;
            }
            SubdivisionWalk subs(map, *level);
            while (const auto s = subs.next()) {
                for (const ObjectKind kind :
                     {ObjectKind::polygon, ObjectKind::polyline, ObjectKind::point}) {
                    ObjectWalk walk(map, *level, *s, kind);
                    WalkStep step;
                    while ((step = walk.next()) == WalkStep::object) {
                        ++objects;
                    }
                    damaged |= step == WalkStep::damaged;
                }
            }
            damaged |= subs.damaged();
        }
        return std::pair{objects, damaged};
    };
    const auto whole = open_bytes(built.bytes);
    const auto [all, clean_damage] = walk_all(*whole);
    // The intact map gives 34 objects without damage. This number is the upper limit for the cut
    // files below.
    EXPECT_EQ(all, 1 + 1 + 4 * 8);
    EXPECT_FALSE(clean_damage);

    // A code section beyond the end: the map opens, every walk is damage.
    auto codes = built.bytes;
    // Leaves a single byte for the code section, too little for even the two-byte count of the
    // first list.
    testing::put_u32(codes, 428, static_cast<std::uint32_t>(codes.size() - 1));
    const auto no_codes = open_bytes(codes);
    EXPECT_TRUE(no_codes->codes_damaged());
    EXPECT_TRUE(walk_all(*no_codes).second);

    // Object data placed beyond the end of the file.
    auto data = built.bytes;
    const std::size_t record = built.subdivision_records[1][0];
    // Bytes 12 to 14 are the 24-bit data offset, now 0xFFFFFF and far past the end. Byte 15 is
    // left alone, so the size fields are still read correctly and the damage lies in the data
    // alone.
    data[record + 12] = 0xFF;
    data[record + 13] = 0xFF;
    data[record + 14] = 0xFF;
    EXPECT_TRUE(walk_all(*open_bytes(data)).second);

    // Every cut of the file, with its length field made to match.
    for (std::size_t cut = 564; cut < built.bytes.size(); cut += 7) {
        std::vector<std::uint8_t> shorter(built.bytes.begin(), built.bytes.begin() + cut);
        testing::put_u32(shorter, 8, static_cast<std::uint32_t>(cut));
        const auto map = open_bytes(shorter);
        const auto [objects, damaged] = walk_all(*map);
        // A cut can lose objects but must not invent any. The damage flag is not checked, because
        // a cut inside the fixed part of a record ends the level without being reported.
        EXPECT_LE(objects, all) << cut;
        (void)damaged;
    }
}

}  // namespace
}  // namespace tarvo::map
