/*
 * Exercises the .gdb reader and writer from both sides: stores are exported and their bytes
 * checked at computed offsets, and files put together record by record are imported and the
 * waypoints compared. A file is a fixed start, then records of a 4-byte length, a type letter and
 * data, closed by a 'V' record. waypoint_data lays out the data of a 'W' record and append_record
 * puts the frame around it. Waypoints enter the store at its head, so a file read back lists in
 * reverse order.
 */
#include "exchange/gdb_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "gdb_test_support.h"

namespace tarvo::exchange::test {
namespace {

// Compared whole with the message the reader shows, so a change of one character in that text
// fails the version test.
constexpr std::u16string_view k_version_message =
    u"The file is created by a version of MapSource later than 6.3. Such format was not "
    u"tested, and result of file loading may be unpredictable.";

// What gdb_header gives when tagged: 6 bytes of signature, 5 + 2 for the 'D' record, 5 + 26 for
// the 'A' record and 10 for the tag, which stands outside the record framing.
constexpr std::size_t k_header_size = 54;
constexpr std::size_t k_trailer_size = 7;

// Lengths are stored low byte first: 4D 00 00 00 gives 77. at() throws past the end, so a file
// that is too short fails the test instead of being read beyond its bytes.
std::uint32_t u32_at(const Bytes& bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
    }
    return v;
}

// The names of the 'W' records of a file, walking its frames.
std::vector<std::string> written_names(const Bytes& bytes) {
    std::vector<std::string> names;
    // The walk starts where the tagged header ends and steps over frame and data together. It
    // stops when fewer than the 5 bytes of a frame remain.
    for (std::size_t at = k_header_size; at + 5 <= bytes.size(); at += 5 + u32_at(bytes, at)) {
        if (bytes[at + 4] == 'W') {
            // The name comes first in the data and ends with a zero byte, which is what ends the
            // string here.
            names.emplace_back(reinterpret_cast<const char*>(&bytes[at + 5]));
        }
    }
    return names;
}

// One waypoint record's data laid out by hand, for the reader.
Bytes waypoint_data(std::string_view name, std::int32_t latitude, std::int32_t longitude,
                    std::optional<std::uint32_t> seconds) {
    RecordBytes data;
    for (const char c : name) {
        data.u8(static_cast<std::uint8_t>(c));
    }
    data.u8(0);
    write_waypoint_block(data, latitude, longitude);
    data.u8(0);  // no altitude
    data.u8(0);  // empty description
    data.u8(0);  // no proximity
    data.u32(1);
    data.u32(0);
    // Read back as the symbol.
    data.u32(7);
    data.fill(4, 0);
    data.u8(0);  // no depth
    data.fill(7, 0);
    data.u8(0);  // empty third text
    data.fill(2, 0);
    data.u8(0);  // no temperature
    // Presence is tested, not the value: 0 seconds still sets the flag and adds four zero bytes,
    // while nullopt leaves the flag at 0 and adds nothing.
    data.u8(seconds ? 1 : 0);
    if (seconds) {
        data.u32(*seconds);
    }
    return data.bytes();
}

Bytes trailer() {
    Bytes bytes;
    append_record(bytes, 'V', {0x00, 0x01});
    return bytes;
}

class GdbFormatTest : public GdbTest {};

TEST_F(GdbFormatTest, DetectsBySizeAndSignature) {
    struct Case {
        std::string_view start;
        std::size_t size;
        bool expected;
    };
    // The views carry an explicit length of 6 so that the zero byte belongs to the signature; with
    // "MsRcfX" that byte alone is wrong. 45 bytes is the smallest size accepted.
    const Case cases[] = {
        {{"MsRcf\0", 6}, 44, false}, {{"MsRcf\0", 6}, 45, true},
        {{"MsRcd\0", 6}, 45, false},  // a MapSource document
        {{"MsRcfX", 6}, 100, false}, {{"", 0}, 0, false},
    };
    for (const Case& c : cases) {
        Bytes bytes(c.size, 0);
        // The smaller of the two sizes keeps the copy inside the buffer, down to an empty one.
        std::copy_n(c.start.begin(), std::min(c.start.size(), c.size), bytes.begin());
        EXPECT_EQ(detect_gdb(platform::ByteView(bytes.data(), bytes.size())), c.expected) << c.size;
    }
}

TEST_F(GdbFormatTest, WritesHeaderMinimalRecordAndTrailer) {
    nav::WaypointStore store = new_store();
    store.createWaypoint(10.0f, 20.0f, 0.0, 150.0f, u"A");
    const Bytes bytes = export_store(store);

    // 54 + 5 + 77 + 7 = 143 bytes. The 77 is the data of a waypoint with a one-letter name and an
    // altitude but no other optional field.
    ASSERT_EQ(bytes.size(), k_header_size + 5 + 77 + k_trailer_size);
    const Bytes header = gdb_header(107);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    EXPECT_EQ(u32_at(bytes, k_header_size), 77u);
    EXPECT_EQ(bytes[k_header_size + 4], 'W');
    const Bytes end = trailer();
    EXPECT_TRUE(std::equal(end.begin(), end.end(), bytes.end() - k_trailer_size));
    // Altitude: present, 150.0 as a double after the name and the block.
    const std::size_t altitude = k_header_size + 5 + 2 + k_waypoint_block_size;
    EXPECT_EQ(bytes[altitude], 1);
    double value = 0;
    // Copied, not cast, because the double starts at whatever offset the name leaves it, which
    // need not be aligned.
    std::memcpy(&value, &bytes[altitude + 1], 8);
    EXPECT_EQ(value, 150.0);
}

TEST_F(GdbFormatTest, OptionalFieldsLengthenTheRecord) {
    nav::WaypointStore store = new_store();
    nav::Waypoint& w = store.createWaypoint(0, 0, 25569.5, 0, u"AB");
    w.description = u"xyz";
    w.text3 = u"q";
    w.proximity = 25.0f;
    w.depth = 3.0f;
    w.temperature = -4.0f;
    // Depth and temperature count as present through these bits, not through their values;
    // proximity has no bit here.
    w.flags |= nav::Waypoint::k_has_depth | nav::Waypoint::k_has_temperature;
    const Bytes bytes = export_store(store);
    const std::uint32_t length = u32_at(bytes, k_header_size);
    // The three texts, then 76 fixed bytes (the minimal 77 less its one-letter name, altitude
    // included), 8 each for proximity, depth and temperature, and 4 for the time: 110 in all.
    EXPECT_EQ(length, 2u + 3u + 1u + 76u + 8u + 8u + 8u + 4u);
    // The time closes the record: 25569.5 is noon of 1970-01-01.
    EXPECT_EQ(u32_at(bytes, k_header_size + 5 + length - 4), 43200u);
}

TEST_F(GdbFormatTest, WritesTheFirstOfEachNameOnly) {
    nav::WaypointStore store = new_store();
    store.createWaypoint(1, 1, 0, 0, u"same");
    store.createWaypoint(2, 2, 0, 0, u"other");
    store.createWaypoint(3, 3, 0, 0, u"");  // nameless: never written
    nav::Waypoint& nearer = store.createWaypoint(4, 4, 0, 0, u"same");
    store.createWaypoint(5, 5, 0, 0, u"Same");  // names compare case-sensitively

    // The newest waypoint is at the head, so "Same" comes first, then the "same" at longitude 4,
    // which hides the one at 1.
    EXPECT_EQ(written_names(export_store(store)),
              (std::vector<std::string>{"Same", "same", "other"}));
    nav::WaypointStore read_back = new_store();
    import_bytes(export_store(store), read_back);
    for (const nav::Waypoint& w : read_back.waypoints()) {
        if (w.name == u"same") {
            // The names alone can't tell which "same" was written; the longitude can.
            EXPECT_EQ(w.longitude, nearer.longitude);
        }
    }

    nav::WaypointStore::deleteWaypoint(nearer);
    // The older "same" does not step in for the deleted one, so the name is missing from the file
    // altogether.
    EXPECT_EQ(written_names(export_store(store)), (std::vector<std::string>{"Same", "other"}));
}

TEST_F(GdbFormatTest, RoundTripKeepsEveryField) {
    nav::WaypointStore store = new_store();
    nav::Waypoint& first = store.createWaypoint(-73.25f, 44.5f, 0.0, -12.5f, u"Plain");
    // The values are binary fractions, so they pass through float and double unchanged and can be
    // compared exactly. The time is a whole number of seconds: a quarter of a day is 21600. Both
    // special letters of the name exist in code page 1252, which the fixture sets.
    nav::Waypoint& full =
        store.createWaypoint(30.3125f, -59.9375f, 45000.25, 152.75f, u"Caf\u00e9 \u20ac");
    full.description = u"Desc \u00c9";
    full.text3 = u"Third";
    full.proximity = 125.5f;
    full.depth = 12.25f;
    full.temperature = -3.5f;
    full.flags |= nav::Waypoint::k_has_depth | nav::Waypoint::k_has_temperature;
    full.symbol = 0x45;
    full.displayMode = 2;
    full.colour = 9;  // not carried by .gdb files
    full.text4 = u"kept only in the store";

    nav::WaypointStore read_back = new_store();
    EXPECT_EQ(import_bytes(export_store(store), read_back), 2);
    EXPECT_TRUE(messages.empty());

    // Inserted at the head in file order: the list comes back reversed.
    std::vector<const nav::Waypoint*> got;
    for (const nav::Waypoint& w : read_back.waypoints()) {
        got.push_back(&w);
    }
    ASSERT_EQ(got.size(), 2u);
    // The two fields the file doesn't hold are reset in a copy, so the whole waypoint can be
    // compared at once.
    nav::Waypoint expected_full = full;
    expected_full.colour = 0;
    expected_full.text4.clear();
    EXPECT_EQ(*got[1], expected_full);
    EXPECT_EQ(*got[0], first);
}

TEST_F(GdbFormatTest, ReadsTheTimeOnlyWhenFlagged) {
    struct Case {
        std::optional<std::uint32_t> seconds;
        double created;
    };
    // Seconds count from day 25569 and are divided by 86400, so 43200 adds half a day. Without a
    // time the day stays 0.0.
    const Case cases[] = {
        {std::nullopt, 0.0},
        {0u, 25569.0},
        {43200u, 25569.5},
        {0xFFFFFFFFu, 25569.0 + 4294967295.0 / 86400.0},  // read as unsigned
    };
    for (const Case& c : cases) {
        Bytes bytes = gdb_header(107);
        append_record(bytes, 'W', waypoint_data("T", 5, 6, c.seconds));
        const Bytes end = trailer();
        bytes.insert(bytes.end(), end.begin(), end.end());
        nav::WaypointStore store = new_store();
        ASSERT_EQ(import_bytes(bytes, store), 1);
        const nav::Waypoint& w = *store.waypoints().begin();
        EXPECT_EQ(w.created, c.created);
        // Positions are raw units in the file and reach the store without conversion.
        EXPECT_EQ(w.latitude, 5);
        EXPECT_EQ(w.longitude, 6);
        EXPECT_EQ(w.symbol, 7);
        EXPECT_EQ(w.flags, 0);
    }
}

TEST_F(GdbFormatTest, StopsAtAVersionAbove107) {
    // 0x6B is 107, the last version accepted, and 0x6C is 108.
    for (const std::uint16_t version : {std::uint16_t{0x6B}, std::uint16_t{0x6C}}) {
        // Emptied for each version, so that the checks below see the messages of one import.
        messages.clear();
        Bytes bytes = gdb_header(version);
        append_record(bytes, 'W', waypoint_data("V", 1, 2, std::nullopt));
        nav::WaypointStore store = new_store();
        const int count = import_bytes(bytes, store);
        if (version == 0x6B) {
            EXPECT_EQ(count, 1);
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(count, 0);
            EXPECT_TRUE(store.all().empty());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], k_version_message);
            EXPECT_EQ(kinds[0], platform::MessageKind::error);
        }
    }
}

TEST_F(GdbFormatTest, WaypointsBeforeANewerVersionRecordStay) {
    Bytes bytes = gdb_header(107);
    append_record(bytes, 'W', waypoint_data("first", 1, 2, std::nullopt));
    // A second 'D' record, low byte first: 0x6D is version 109. Reading stops there, which leaves
    // "first" in the store and "second" unread.
    append_record(bytes, 'D', {0x6D, 0x00});
    append_record(bytes, 'W', waypoint_data("second", 1, 2, std::nullopt));
    nav::WaypointStore store = new_store();
    EXPECT_EQ(import_bytes(bytes, store), 1);
    EXPECT_EQ(store.waypoints().begin()->name, u"first");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(GdbFormatTest, CreatorTagIsOptional) {
    for (const bool tagged : {true, false}) {
        Bytes bytes = gdb_header(107, tagged);
        // The reader has to step over these 20 bytes by the record's length; taken for frames,
        // they would hide the waypoint behind them.
        append_record(bytes, 'T', Bytes(20, 0xAA));  // a track: skipped
        append_record(bytes, 'W', waypoint_data("after", 100, -200, std::nullopt));
        const Bytes end = trailer();
        bytes.insert(bytes.end(), end.begin(), end.end());
        nav::WaypointStore store = new_store();
        ASSERT_EQ(import_bytes(bytes, store), 1) << tagged;
        EXPECT_EQ(store.waypoints().begin()->name, u"after");
        EXPECT_EQ(store.waypoints().begin()->longitude, -200);
    }
}

// Every cut of a written file reads without passing its end (the sanitizer
// build checks that); a waypoint appears once its position was read, at
// that position.
TEST_F(GdbFormatTest, CutFilesEndTheReadingSafely) {
    nav::WaypointStore store = new_store();
    nav::Waypoint& w = store.createWaypoint(12.5f, -33.25f, 40000.0, 10.0f, u"Cut");
    w.description = u"somewhere";
    w.proximity = 5.0f;
    const Bytes full = export_store(store);
    // The frame takes 5 bytes and "Cut" with its zero byte 4; the block with the position follows.
    // From this size on the count is 1, although the record's length still claims bytes that were
    // cut off.
    const std::size_t position_end = k_header_size + 5 + 4 + k_waypoint_block_size;
    for (std::size_t size = k_header_size; size <= full.size(); ++size) {
        // A copy of exactly `size` bytes, so that reading past it is caught.
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        nav::WaypointStore read_back = new_store();
        const int count = import_bytes(cut, read_back);
        EXPECT_EQ(count, size >= position_end ? 1 : 0) << size;
        if (count == 1) {
            const nav::Waypoint& got = *read_back.waypoints().begin();
            EXPECT_EQ(got.latitude, w.latitude);
            EXPECT_EQ(got.longitude, w.longitude);
            EXPECT_EQ(got.name, u"Cut");
        }
    }
}

TEST_F(GdbFormatTest, FramesPastTheEndEndTheReading) {
    Bytes bytes = gdb_header(107);
    append_record(bytes, 'W', waypoint_data("kept", 1, 1, std::nullopt));
    // 5 + 0xFFFFFFFF wraps to 4 in 32 bits, so a step computed that way would land back inside the
    // file and could find "hidden".
    Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 'T', 1, 2, 3};  // claims 4 GiB of track
    bytes.insert(bytes.end(), huge.begin(), huge.end());
    append_record(bytes, 'W', waypoint_data("hidden", 1, 1, std::nullopt));
    bytes.push_back(0x03);  // half a frame
    nav::WaypointStore store = new_store();
    EXPECT_EQ(import_bytes(bytes, store), 1);
    EXPECT_EQ(store.waypoints().begin()->name, u"kept");
}

TEST_F(GdbFormatTest, ReportsAShortWrite) {
    nav::WaypointStore store = new_store();
    store.createWaypoint(1, 1, 0, 0, u"lost");
    // A file opened for reading only refuses every write.
    write_file(home.file("ro.gdb"), {});
    // The file has to exist and open, so that the false below comes from the write and not from
    // the opening.
    platform::File file =
        platform::File::open(home.file16("ro.gdb"), platform::File::Mode::read_only);
    ASSERT_TRUE(file.is_open());
    EXPECT_FALSE(make_gdb_writer()->write(store, file));
}

}  // namespace
}  // namespace tarvo::exchange::test
