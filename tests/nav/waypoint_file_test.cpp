/*
 * Checks the waypoint store's byte format, both written by encode_waypoint_record and read back by
 * read_waypoint_file. The file opens with the magic WR and a count of the header bytes that
 * follow, which give the length of a record's fixed part and its number of texts. The reader steps
 * through records by those sizes, so stores with longer or shorter layouts can still be read. Its
 * status tells a complete store from one cut short, which keeps its whole records, and from one
 * with a damaged header, which yields none.
 */
#include "nav/waypoint_file.h"

#include <gtest/gtest.h>

#include "waypoint_fixtures.h"

namespace tarvo::nav {
namespace {

using Status = WaypointFileContents::Status;
using test::append_text;
using test::append_u32;
using test::sample_waypoint;
using test::store_bytes;

// The view points into the caller's vector, which outlives the call even when it is a temporary.
WaypointFileContents read(const std::vector<std::uint8_t>& bytes) {
    return read_waypoint_file(platform::ByteView(bytes.data(), bytes.size()));
}

TEST(WaypointFile, RecordsRoundTripByteForByte) {
    const std::vector<std::uint8_t> bytes =
        store_bytes({sample_waypoint(u"001"), sample_waypoint(u"002")});
    // Five header bytes, then two records of 96: a fixed part of 40, four text lengths of 4 bytes
    // each, and 20 characters of 2 bytes each. That makes 197 in all.
    ASSERT_EQ(bytes.size(), 5u + 2 * (40 + 4 * 4 + 2 * (3 + 15 + 2)));
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 5)),
              (std::vector<std::uint8_t>{'W', 'R', 2, 40, 4}));
    const WaypointFileContents contents = read(bytes);
    EXPECT_EQ(contents.status, Status::complete);
    ASSERT_EQ(contents.records.size(), 2u);
    EXPECT_EQ(contents.records[0], sample_waypoint(u"001"));
    EXPECT_EQ(contents.records[1], sample_waypoint(u"002"));
}

TEST(WaypointFile, FixedPartLayout) {
    const std::vector<std::uint8_t> r = encode_waypoint_record(sample_waypoint(u"A"));
    const platform::ByteView v(r.data(), r.size());
    EXPECT_EQ(v[0], Waypoint::k_has_depth);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[3], 3);
    EXPECT_EQ(v.get<std::int32_t>(4), degrees_to_waypoint_units(37.6173f));
    EXPECT_EQ(v.get<std::int32_t>(8), degrees_to_waypoint_units(55.7558f));
    // Floating-point fields are compared by their bit patterns, so even a change in the last bit
    // would show.
    EXPECT_EQ(v.get<std::uint64_t>(12), std::bit_cast<std::uint64_t>(45366.5));
    EXPECT_EQ(v.get<std::uint32_t>(20), std::bit_cast<std::uint32_t>(156.5f));
    EXPECT_EQ(v[28], 18);
    EXPECT_EQ(v[29], 1);
    EXPECT_EQ(v[30], 4);
    EXPECT_EQ(v[31], 9);
    EXPECT_EQ(v.get<std::uint32_t>(32), std::bit_cast<std::uint32_t>(3.5f));
    // The first text starts right after the 40 fixed bytes: a 4-byte count of characters, not
    // bytes, and then the characters from 44 on.
    EXPECT_EQ(v.get<std::uint32_t>(40), 1u);  // name length
    EXPECT_EQ(v.get<std::uint16_t>(44), u'A');
}

TEST(WaypointFile, LongerFixedPartsAndExtraTextsAndHeaderBytesAreSkipped) {
    // Header byte 2 = 3 (one unknown header byte), fixed part 44, five texts.
    std::vector<std::uint8_t> bytes = {'W', 'R', 3, 44, 5, 0xEE};
    for (const char16_t* name : {u"001", u"002"}) {
        std::vector<std::uint8_t> record = encode_waypoint_record(sample_waypoint(name));
        // Drops the four texts the encoder wrote, so that the fixed part can be stretched to 44
        // bytes and five other texts added.
        record.resize(40);
        record.insert(record.end(), {0xA1, 0xA2, 0xA3, 0xA4});
        bytes.insert(bytes.end(), record.begin(), record.end());
        for (std::u16string_view text :
             {std::u16string_view(name), std::u16string_view(u"d"), std::u16string_view(u"3"),
              std::u16string_view(u"4"), std::u16string_view(u"fifth")}) {
            append_text(bytes, text);
        }
    }
    const WaypointFileContents contents = read(bytes);
    EXPECT_EQ(contents.status, Status::complete);
    ASSERT_EQ(contents.records.size(), 2u);
    Waypoint expected = sample_waypoint(u"002");
    expected.description = u"d";
    expected.text3 = u"3";
    expected.text4 = u"4";
    // The second record is the telling one: had the extra bytes or the fifth text of the first
    // been skipped wrongly, it would be read from the wrong place.
    EXPECT_EQ(contents.records[1], expected);
}

TEST(WaypointFile, ShorterFixedPartsAreZeroFilledAndMissingTextsEmpty) {
    std::vector<std::uint8_t> bytes = {'W', 'R', 2, 12, 1};
    std::vector<std::uint8_t> record = encode_waypoint_record(sample_waypoint(u"x"));
    // Twelve bytes end just after the latitude at offset 8, so the creation time and the symbol
    // are missing and must read as zero.
    record.resize(12);
    bytes.insert(bytes.end(), record.begin(), record.end());
    append_text(bytes, u"short");
    const WaypointFileContents contents = read(bytes);
    ASSERT_EQ(contents.records.size(), 1u);
    const Waypoint& w = contents.records[0];
    EXPECT_EQ(w.latitude, sample_waypoint(u"x").latitude);
    EXPECT_EQ(w.created, 0.0);
    EXPECT_EQ(w.symbol, 0);
    EXPECT_EQ(w.name, u"short");
    EXPECT_TRUE(w.description.empty());
}

TEST(WaypointFile, ARecordCutShortIsDroppedAndTheOnesBeforeItKept) {
    const std::vector<std::uint8_t> whole =
        store_bytes({sample_waypoint(u"001"), sample_waypoint(u"002")});
    const std::size_t second = 5 + encode_waypoint_record(sample_waypoint(u"001")).size();
    // Cut inside the fixed part, inside a text length, inside a text.
    for (std::size_t cut : {second + 1, second + 39, second + 42, second + 47, whole.size() - 1}) {
        const std::vector<std::uint8_t> bytes(whole.begin(),
                                              whole.begin() + static_cast<long>(cut));
        const WaypointFileContents contents = read(bytes);
        EXPECT_EQ(contents.status, Status::cut_short) << cut;
        ASSERT_EQ(contents.records.size(), 1u) << cut;
        EXPECT_EQ(contents.records[0].name, u"001") << cut;
    }
}

TEST(WaypointFile, TextLengthsBeyondTheFileAreNotTrusted) {
    // With no fixed part, the record begins with its text length. The claimed 4294967295
    // characters would need 8589934590 bytes, a size that wraps in 32 bits, while two bytes
    // remain.
    std::vector<std::uint8_t> bytes = {'W', 'R', 2, 0, 1};
    append_u32(bytes, 0xFFFFFFFFu);
    bytes.insert(bytes.end(), {'a', 0});
    const WaypointFileContents contents = read(bytes);
    EXPECT_EQ(contents.status, Status::cut_short);
    EXPECT_TRUE(contents.records.empty());
}

TEST(WaypointFile, WrongMagicOrHeaderIsDamaged) {
    // Records of no bytes are refused because reading them would never move forward. A fixed part
    // of 0 is accepted when there is a text, since its length field takes up 4 bytes.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {},
        {'W'},
        {'W', 'R'},
        {'W', 'R', 2, 40},     // header cut short
        {'R', 'W', 2, 40, 4},  // wrong magic
        {'w', 'r', 2, 40, 4},
        {'W', 'R', 1, 40},       // too few header bytes to know the layout
        {'W', 'R', 2, 0, 0, 1},  // records of no bytes
    };
    for (const std::vector<std::uint8_t>& bytes : damaged) {
        const WaypointFileContents contents = read(bytes);
        EXPECT_EQ(contents.status, Status::damaged) << bytes.size();
        EXPECT_TRUE(contents.records.empty());
    }
    EXPECT_EQ(read({'W', 'R', 2, 40, 4}).status, Status::complete);  // an empty store
}

}  // namespace
}  // namespace tarvo::nav
