/*
 * Checks the MPS reader and writer from both sides, at the level of bytes and of waypoints.
 * Hand-made documents are built from little-endian pieces, framed as records and imported into a
 * store, while exports are read back as bytes and taken apart by frame and offset. Sample files
 * are also compared with what GPSBabel made of them. Imports put each waypoint at the head of the
 * store's list and exports start from the head, so every import of an export turns the order
 * round, and the comparisons allow for that.
 */
#include "exchange/mps_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "exchange/exchange_test.h"
#include "nav/waypoint_store.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/file_mapping.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::exchange {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Compared with the shown message as a whole, so a change in the reader's wording has to be
// repeated here.
constexpr std::u16string_view k_obsolete =
    u"The file is created by an obsolete version of MapSource. MapSource 4.09 or later is "
    u"required.";

// Little-endian pieces of hand-made files, kept apart from the code under test.
void put_u16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The lowest byte goes first: 88 is written as 58 00 00 00 in hex.
void put_u32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}
void put_f64(Bytes& b, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
        b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}
// Strings carry no length, only a closing zero, so an empty one still takes one byte and the
// places of all later fields depend on the text before them.
void put_text(Bytes& b, std::string_view text) {
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
}
// The length counts the data alone, without itself or the type letter, so a record takes 5 bytes
// more than its length says. A reader steps over unknown types by this rule.
void put_record(Bytes& b, char type, const Bytes& data) {
    put_u32(b, static_cast<std::uint32_t>(data.size()));
    b.push_back(static_cast<std::uint8_t>(type));
    b.insert(b.end(), data.begin(), data.end());
}

// Goes from the highest byte down, shifting what it has so far. The at() calls throw when an
// offset lies outside the data, so a record that is too short fails the test instead of giving
// stray values.
std::uint32_t u32_at(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
    }
    return v;
}
double f64_at(const Bytes& b, std::size_t at) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | b.at(at + static_cast<std::size_t>(i));
    }
    return std::bit_cast<double>(bits);
}

// A 'W' record's data as MapSource lays it out.
struct RawWaypoint {
    // The defaults form a valid waypoint with altitude, proximity and depth flagged as absent. A
    // test sets a flag and its value separately, so it can also build a value whose flag is clear.
    std::string name = "P";
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::uint8_t altitude_flag = 0;
    double altitude = 0;
    std::string description;
    std::uint8_t proximity_flag = 0;
    double proximity = 0;
    std::uint32_t display_mode = 1;
    std::uint32_t colour = 0;
    std::uint32_t symbol = 18;
    std::uint8_t depth_flag = 0;
    double depth = 0;

    // With a one-character name and no description this gives 88 bytes: 2 for the name, 27 of
    // filler, 8 for the position, 9 for altitude with its flag, 1 for the description, 9 for
    // proximity, 16 for four words, 9 for depth and 7 of padding.
    Bytes data() const {
        Bytes b;
        put_text(b, name);
        b.insert(b.end(), 9, 0x00);
        b.insert(b.end(), 12, 0xFF);
        b.insert(b.end(), 2, 0x00);
        b.insert(b.end(), 4, 0xFF);
        // The cast keeps the bit pattern, so a negative coordinate goes out in two's complement.
        put_u32(b, static_cast<std::uint32_t>(latitude));
        put_u32(b, static_cast<std::uint32_t>(longitude));
        b.push_back(altitude_flag);
        put_f64(b, altitude);
        put_text(b, description);
        b.push_back(proximity_flag);
        put_f64(b, proximity);
        put_u32(b, display_mode);
        put_u32(b, colour);
        put_u32(b, symbol);
        put_u32(b, 0);
        b.push_back(depth_flag);
        put_f64(b, depth);
        b.insert(b.end(), 7, 0x00);
        return b;
    }
};

// The length is not kept here; put_record takes it from the data when the document is put
// together.
struct Record {
    char type;
    Bytes data;
};

// Signature, version, a MapSource 4.06 creator record, the records, the end.
Bytes document(std::uint16_t version, const std::vector<Record>& records) {
    Bytes b = {'M', 's', 'R', 'c', 'd', 0};
    Bytes d;
    put_u16(d, version);
    put_record(b, 'D', d);
    Bytes a;
    put_u16(a, 406);
    put_text(a, "SQA");
    put_text(a, "Oct 22 2001");
    put_text(a, "15:45:05");
    put_record(b, 'A', a);
    for (const Record& r : records) {
        put_record(b, r.type, r.data);
    }
    put_record(b, 'V', {0x00, 0x01});
    return b;
}

Bytes read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// TARVO_TEST_DATA must be a macro that the build defines as a string.
std::string sample_path(const std::string& name) {
    return std::string(TARVO_TEST_DATA) + "/exchange/mps/" + name;
}

// The 'W' records of a document, walked by their frames.
std::vector<Bytes> waypoint_records(const Bytes& file) {
    // Starts behind the 6-byte signature and steps by 5 plus the length: a version record with 2
    // bytes of data leads from 6 to 13. The loop ends when fewer than 5 bytes are left for a
    // frame. It expects a document of complete records, such as the writer gives, and copies the
    // data, so the result outlives the file bytes.
    std::vector<Bytes> records;
    for (std::size_t at = 6; at + 5 <= file.size();) {
        const std::uint32_t length = u32_at(file, at);
        if (file[at + 4] == 'W') {
            records.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 5),
                                 file.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
        }
        at += 5 + length;
    }
    return records;
}

// Undoes the head insertion, so that index 0 is the first waypoint of the file. The pointers lead
// into the store and are good only while it lives and keeps its waypoints in place.
std::vector<const nav::Waypoint*> in_file_order(const nav::WaypointStore& store) {
    std::vector<const nav::Waypoint*> list;
    for (const nav::Waypoint& w : store.waypoints()) {
        list.insert(list.begin(), &w);  // imports go to the head
    }
    return list;
}

// The full circle is spread over 32 bits, so 2^31 units make 180 degrees and 1073741824 units make
// 90.
double degrees(nav::WaypointUnits units) {
    return static_cast<double>(units) * 180.0 / 2147483648.0;
}

class MpsTest : public test::ExchangeTest {
  protected:
    // Detects and imports the bytes; the number of waypoints read.
    int import(nav::WaypointStore& store, const Bytes& bytes) {
        // The view does not own the bytes, so they have to outlive the reader. A failed detection
        // is recorded but the reading goes on, and the count starts from 0 for each call.
        const platform::ByteView view(bytes.data(), bytes.size());
        EXPECT_TRUE(detect_mps(view));
        int count = 0;
        make_mps_reader(view)->read(store, count);
        return count;
    }

    Bytes export_store(const nav::WaypointStore& store) {
        const std::u16string path = home.file16("out.mps");
        platform::File file = platform::File::open(path, platform::File::Mode::create_always);
        EXPECT_TRUE(file.is_open());
        EXPECT_TRUE(make_mps_writer()->write(store, file));
        // The file is closed before it is opened again by its path, so that the bytes read back
        // are those of the finished file.
        file.close();
        return read_file_bytes(home.file("out.mps"));
    }

    nav::WaypointStore new_store() { return nav::WaypointStore(home.file16("Waypoints.bin")); }
};

TEST_F(MpsTest, DetectionWantsTheSignatureAndAtLeast45Bytes) {
    struct Case {
        Bytes start;
        std::size_t size;
        bool detected;
    };
    // The first two cases fix the size limit from both sides. The last two show that the fifth and
    // the sixth byte both count, the zero after the letters included.
    const Case cases[] = {
        {{'M', 's', 'R', 'c', 'd', 0}, 45, true},
        {{'M', 's', 'R', 'c', 'd', 0}, 44, false},
        {{'M', 's', 'R', 'c', 'f', 0}, 45, false},  // a GPS database
        {{'M', 's', 'R', 'c', 'd', 'x'}, 45, false},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.start;
        bytes.resize(c.size, 0);
        EXPECT_EQ(detect_mps(platform::ByteView(bytes.data(), bytes.size())), c.detected)
            << c.size << " bytes, sixth byte " << int(c.start[5]);
    }
}

TEST_F(MpsTest, VersionsBefore103StopTheReadingWithTheEnglishMessage) {
    struct Case {
        std::uint16_t version;
        bool read;
    };
    // 102 and 103 stand on either side of the limit. A refused version leaves the store empty and
    // shows one error message, although the document holds a sound waypoint.
    const Case cases[] = {{100, false}, {102, false}, {103, true}, {104, true}, {105, true}};
    for (const Case& c : cases) {
        // Messages pile up over the cases of one test, so without this a refusal from an earlier
        // case would be counted again.
        messages.clear();
        nav::WaypointStore store = new_store();
        const Bytes file = document(c.version, {{'W', RawWaypoint{}.data()}});
        EXPECT_EQ(import(store, file), c.read ? 1 : 0) << c.version;
        EXPECT_EQ(store.waypoints().empty(), !c.read) << c.version;
        if (c.read) {
            EXPECT_TRUE(messages.empty()) << c.version;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.version;
            EXPECT_EQ(messages[0], k_obsolete);
            EXPECT_EQ(kinds[0], platform::MessageKind::error);
        }
    }
}

TEST_F(MpsTest, FieldsAreReadAtTheirFixedPlaces) {
    // Names are stored as single bytes, and this setting decides which letters they become. It has
    // to be in place before the import.
    settings::set_dword(u"ExchangeCodePage", 1251);
    RawWaypoint raw;
    raw.name = "\xD2\xEE\xF7\xEA\xE0";  // "Точка" in code page 1251
    raw.latitude = -123456789;
    raw.longitude = 987654321;
    raw.altitude_flag = 1;
    raw.altitude = 150.25;
    raw.description = "Lake shore";
    raw.proximity_flag = 1;
    raw.proximity = 30.5;
    raw.display_mode = 0x0102;  // only the lowest byte counts
    raw.colour = 7;
    // The symbol is cut down as well: 0x1008 comes back as 8.
    raw.symbol = 0x1008;
    nav::WaypointStore store = new_store();
    // The creation time is taken from the clock during the import, so it can only be pinned
    // between two readings of that clock, one on each side of the call.
    const double before = *platform::system_time_to_variant(platform::system_time());
    ASSERT_EQ(import(store, document(103, {{'W', raw.data()}})), 1);
    const double after = *platform::system_time_to_variant(platform::system_time());

    // The assertion on the count comes first because begin() of an empty list must not be
    // dereferenced.
    const nav::Waypoint& w = *store.waypoints().begin();
    EXPECT_EQ(w.name, u"Точка");
    EXPECT_EQ(w.latitude, -123456789);
    EXPECT_EQ(w.longitude, 987654321);
    EXPECT_EQ(w.altitude, 150.25f);
    EXPECT_EQ(w.description, u"Lake shore");
    EXPECT_EQ(w.proximity, 30.5f);
    EXPECT_EQ(w.displayMode, 2);
    EXPECT_EQ(w.colour, 7);
    EXPECT_EQ(w.symbol, 8);
    EXPECT_FALSE(w.has_depth());
    EXPECT_EQ(w.depth, 0.0f);
    EXPECT_GE(w.created, before);
    EXPECT_LE(w.created, after);
}

TEST_F(MpsTest, ClearedFlagsGiveZeroWhateverTheDoublesHold) {
    RawWaypoint raw;
    // The flags keep their default of 0, so the flag alone must decide: these values are in the
    // file and still have to come out as zero.
    raw.altitude = 99;
    raw.proximity = 12;
    raw.depth = 7;
    nav::WaypointStore store = new_store();
    ASSERT_EQ(import(store, document(103, {{'W', raw.data()}})), 1);
    const nav::Waypoint& w = *store.waypoints().begin();
    EXPECT_EQ(w.altitude, 0.0f);
    EXPECT_EQ(w.proximity, 0.0f);
    EXPECT_EQ(w.depth, 0.0f);
    EXPECT_FALSE(w.has_depth());
}

TEST_F(MpsTest, OtherRecordsAreSkipped) {
    RawWaypoint first;
    first.name = "first";
    RawWaypoint second;
    second.name = "second";
    // The foreign records stand before and between the waypoints, and one has no data at all, so a
    // step of the wrong length would lose a waypoint behind it.
    const Bytes file = document(105, {{'T', Bytes(40, 0x41)},
                                      {'W', first.data()},
                                      {'R', Bytes{'r', 0, 1, 2}},
                                      {'L', {}},
                                      {'W', second.data()}});
    nav::WaypointStore store = new_store();
    ASSERT_EQ(import(store, file), 2);
    const auto list = in_file_order(store);
    EXPECT_EQ(list[0]->name, u"first");
    EXPECT_EQ(list[1]->name, u"second");
}

TEST_F(MpsTest, AFileCutShortKeepsTheWholeRecordsBeforeTheCut) {
    RawWaypoint a;
    a.name = "A";
    RawWaypoint b;
    b.name = "B";
    // With the flag set the depth has to be read, so a cut inside its eight bytes makes the record
    // incomplete.
    b.depth_flag = 1;
    b.depth = 3;
    const Bytes full = document(103, {{'W', a.data()}, {'W', b.data()}});
    const std::size_t second = 44 + 5 + a.data().size();  // the second record's frame
    // The end record takes 7 bytes, 5 for its frame and 2 for its data.
    const std::size_t trailer = full.size() - 7;
    struct Case {
        std::size_t size;
        int read;
    };
    // The depth ends where the last 7 bytes of padding begin. Cutting those off leaves 81 of the
    // record's 88 bytes and the waypoint still counts, while one byte less breaks the depth and
    // drops the whole waypoint.
    const Case cases[] = {
        {second + 2, 1},       // inside the frame
        {second + 5 + 3, 1},   // inside the name
        {second + 5 + 40, 1},  // inside the waypoint block
        {trailer - 8, 1},      // inside the depth
        {trailer - 7, 2},      // the depth complete, the padding cut
        {trailer, 2},          // no end record
        {full.size(), 2},
    };
    for (const Case& c : cases) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.size));
        nav::WaypointStore store = new_store();
        EXPECT_EQ(import(store, cut), c.read) << c.size;
        const auto list = in_file_order(store);
        // Stops the test before the list is indexed, in case fewer waypoints arrived than
        // expected.
        ASSERT_EQ(list.size(), static_cast<std::size_t>(c.read)) << c.size;
        EXPECT_EQ(list[0]->name, u"A");
        if (c.read == 2) {
            EXPECT_EQ(list[1]->name, u"B");
            EXPECT_EQ(list[1]->depth, 3.0f);
        }
    }
    // A file cut short is no error to the user: no case above may have shown a message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(MpsTest, ARecordLongerThanTheFileEndsTheReadingAfterIt) {
    Bytes file = document(103, {{'W', RawWaypoint{}.data()}});
    // Taking off the end record makes the waypoint the last thing in the file, so nothing follows
    // it for the reader to find.
    file.resize(file.size() - 7);  // no end record
    file[44] = 0xFF;               // the waypoint's length runs far past the end
    file[45] = 0xFF;
    file[46] = 0xFF;
    file[47] = 0xFF;
    nav::WaypointStore store = new_store();
    EXPECT_EQ(import(store, file), 1);
}

TEST_F(MpsTest, TwoImportsGiveTwoCopies) {
    const Bytes file = read_file_bytes(sample_path("gpsbabel-mapsource.mps"));
    nav::WaypointStore store = new_store();
    EXPECT_EQ(import(store, file), 9);
    EXPECT_EQ(import(store, file), 9);
    std::vector<std::u16string> names;
    for (const nav::Waypoint& w : store.waypoints()) {
        names.push_back(w.name);
    }
    ASSERT_EQ(names.size(), 18u);
    // The second import lands in front of the first in the same inner order, so the two halves of
    // 9 names must match. A reader that dropped or merged known names would fail at the count
    // already.
    EXPECT_EQ(std::vector(names.begin(), names.begin() + 9),
              std::vector(names.begin() + 9, names.end()));
}

// The header MapSource 4.13 writes, spelled out byte by byte.
const Bytes k_expected_header = {
    'M', 's', 'R', 'c',  'd',  0,    2,    0,    0,   0,   'D', 0x68, 0x00, 26,  0,
    0,   0,   'A', 0x9D, 0x01, 0x4B, 0x47, 0x00, 'M', 'a', 'r', ' ',  '1',  '9', ' ',
    '2', '0', '0', '5',  0,    '2',  '1',  ':',  '1', '0', ':', '2',  '9',  0,
};

TEST_F(MpsTest, AOneCharacterNameWithoutDescriptionGivesARecordOf88Bytes) {
    nav::WaypointStore store = new_store();
    store.createWaypoint(37.5f, 55.75f, 45000.0, 150.0f, u"A");
    const Bytes file = export_store(store);
    // The header takes 44 bytes, the frame 5, the waypoint 88 and the end record 7, which makes
    // 144 in all. The size is checked first because the ranges below rely on it.
    ASSERT_EQ(file.size(), 44u + 5 + 88 + 7);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 44), k_expected_header);
    EXPECT_EQ(u32_at(file, 44), 88u);
    EXPECT_EQ(file[48], 'W');
    EXPECT_EQ(Bytes(file.end() - 7, file.end()), (Bytes{2, 0, 0, 0, 'V', 0x00, 0x01}));
}

TEST_F(MpsTest, DepthWithoutProximityIsWrittenAndReadBack) {
    nav::WaypointStore store = new_store();
    nav::Waypoint& w = store.createWaypoint(10.0f, 20.0f, 45000.0, 300.0f, u"D");
    // Proximity is left at zero while depth is set, which shows that the two flags are written
    // independently of each other.
    w.depth = 12.5f;
    w.flags |= nav::Waypoint::k_has_depth;
    w.displayMode = 2;
    w.colour = 4;
    w.symbol = 8;
    const Bytes file = export_store(store);
    const std::vector<Bytes> records = waypoint_records(file);
    ASSERT_EQ(records.size(), 1u);
    const Bytes& r = records[0];
    ASSERT_EQ(r.size(), 88u);
    EXPECT_EQ(r[0], 'D');
    EXPECT_EQ(r[1], 0);
    // The offsets hold only for this record: the name and its zero take 2 bytes and the filler 27,
    // so the latitude is at 29. A longer name or a description would move what comes after it.
    EXPECT_EQ(u32_at(r, 2 + 27), static_cast<std::uint32_t>(w.latitude));
    EXPECT_EQ(u32_at(r, 2 + 31), static_cast<std::uint32_t>(w.longitude));
    EXPECT_EQ(r[37], 0);  // altitude never carried
    EXPECT_EQ(f64_at(r, 38), 0.0);
    EXPECT_EQ(r[46], 0);  // empty description
    EXPECT_EQ(r[47], 0);  // proximity flag
    EXPECT_EQ(f64_at(r, 48), 0.0);
    EXPECT_EQ(u32_at(r, 56), 2u);
    EXPECT_EQ(u32_at(r, 60), 4u);
    EXPECT_EQ(u32_at(r, 64), 8u);
    EXPECT_EQ(u32_at(r, 68), 0u);
    EXPECT_EQ(r[72], 1);  // depth flag
    EXPECT_EQ(f64_at(r, 73), 12.5);
    EXPECT_EQ(Bytes(r.begin() + 81, r.end()), Bytes(7, 0));

    nav::WaypointStore back = new_store();
    const double before = *platform::system_time_to_variant(platform::system_time());
    ASSERT_EQ(import(back, file), 1);
    const nav::Waypoint& read = *back.waypoints().begin();
    EXPECT_EQ(read.proximity, 0.0f);
    EXPECT_EQ(read.depth, 12.5f);
    EXPECT_TRUE(read.has_depth());
    EXPECT_EQ(read.altitude, 0.0f);
    EXPECT_GE(read.created, before);
    // The store's own creation time of 45000.0 has no place in the file, so the waypoint read back
    // carries the time of the import.
    EXPECT_NE(read.created, 45000.0);
}

TEST_F(MpsTest, ARoundTripKeepsWhatTheFormatCarries) {
    // The code page serves both directions: the export turns the Cyrillic text into bytes with it
    // and the import turns them back. Letters outside the page could not be expected to survive.
    settings::set_dword(u"ExchangeCodePage", 1251);
    nav::WaypointStore store = new_store();
    nav::Waypoint& w = store.createWaypoint(-70.25f, -33.5f, 45000.0, 500.0f, u"Родник");
    w.description = u"Вода круглый год";
    w.proximity = 25.5f;
    w.displayMode = 0;
    w.colour = 3;
    w.symbol = 150;
    // The third text, the temperature and the altitude are set here only to show that they are
    // gone after the trip, the temperature's flag included.
    w.text3 = u"not carried";
    w.temperature = 4;
    w.flags |= nav::Waypoint::k_has_temperature;
    nav::WaypointStore back = new_store();
    ASSERT_EQ(import(back, export_store(store)), 1);
    const nav::Waypoint& r = *back.waypoints().begin();
    EXPECT_EQ(r.name, w.name);
    EXPECT_EQ(r.description, w.description);
    EXPECT_EQ(r.latitude, w.latitude);
    EXPECT_EQ(r.longitude, w.longitude);
    EXPECT_EQ(r.proximity, 25.5f);
    EXPECT_EQ(r.displayMode, 0);
    EXPECT_EQ(r.colour, 3);
    EXPECT_EQ(r.symbol, 150);
    EXPECT_EQ(r.altitude, 0.0f);
    EXPECT_TRUE(r.text3.empty());
    EXPECT_FALSE(r.has_temperature());
    EXPECT_FALSE(r.has_depth());
}

TEST_F(MpsTest, TheWriterSkipsDeletedUnnamedAndRepeatedNames) {
    nav::WaypointStore store = new_store();
    // Created last to first: the head of the list reads A, "", B (deleted), A, B, C.
    store.createWaypoint(0, 0, 0, 0, u"C");
    store.createWaypoint(0, 0, 0, 0, u"B");
    // The two waypoints named A get different symbols, so the result tells which of them was
    // written: the one nearer the head, with 2.
    store.createWaypoint(0, 0, 0, 0, u"A").symbol = 1;
    nav::WaypointStore::deleteWaypoint(store.createWaypoint(0, 0, 0, 0, u"B"));
    store.createWaypoint(0, 0, 0, 0, u"");
    store.createWaypoint(0, 0, 0, 0, u"A").symbol = 2;
    std::vector<std::pair<std::string, std::uint32_t>> written;
    for (const Bytes& r : waypoint_records(export_store(store))) {
        // The name is read up to its closing zero. The symbol is counted from the end, where the
        // layout is fixed: 88 - 24 = 64, and this stays right whatever the length of name and
        // description.
        written.emplace_back(reinterpret_cast<const char*>(r.data()), u32_at(r, r.size() - 24));
    }
    // The live B is missing too: a deleted waypoint of the same name stands ahead of it, and that
    // is enough to keep it out. C has the symbol 18 that a new waypoint starts with.
    EXPECT_EQ(written, (std::vector<std::pair<std::string, std::uint32_t>>{{"A", 2}, {"C", 18}}));
}

TEST_F(MpsTest, AnEmptyStoreGivesHeaderAndTrailer) {
    // Without waypoints the file is 44 + 7 = 51 bytes, and it is still a complete document.
    const Bytes file = export_store(new_store());
    Bytes expected = k_expected_header;
    expected.insert(expected.end(), {2, 0, 0, 0, 'V', 0x00, 0x01});
    EXPECT_EQ(file, expected);
}

TEST_F(MpsTest, AFailedWriteIsReported) {
    nav::WaypointStore store = new_store();
    store.createWaypoint(1, 2, 0, 0, u"001");
    // On Linux this device opens normally but refuses written data for lack of space, so the
    // failure comes in the writing and not in the opening. Systems without it skip the test.
    platform::File full = platform::File::open(u"/dev/full", platform::File::Mode::create_always);
    if (!full.is_open()) {
        GTEST_SKIP() << "no /dev/full";
    }
    EXPECT_FALSE(make_mps_writer()->write(store, full));
}

// What GPSBabel read from a sample: the names, positions and comments.
struct GpxWaypoint {
    double latitude;
    double longitude;
    std::string name;
    std::string comment;
};

std::string unescape_xml(std::string text) {
    // The ampersand has to come last. The text &amp;lt; stands for a literal &lt; and must stay
    // so; with &amp; replaced first, the next pass would turn it into a plain <.
    const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        // The search goes on behind the character just put in, so a replaced & is not joined with
        // the text after it and decoded twice.
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + character.size())) {
            text.replace(at, entity.size(), character);
        }
    }
    return text;
}

std::vector<GpxWaypoint> gpx_waypoints(const std::string& path) {
    const Bytes bytes = read_file_bytes(path);
    const std::string text(bytes.begin(), bytes.end());
    // A small pattern in place of an XML parser: the name must follow the opening tag directly,
    // and the comment must follow the name. Waypoints with other elements in between are not
    // found. Group 5 is the comment text and is empty when there is none.
    const std::regex wpt(
        R"re(<wpt lat="([^"]+)" lon="([^"]+)">\s*<name>([^<]*)</name>(\s*<cmt>([^<]*)</cmt>)?)re");
    std::vector<GpxWaypoint> list;
    // The iterator and its matches point into the text, so the text is a named local that lasts
    // until the loop is over.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), wpt);
         it != std::sregex_iterator(); ++it) {
        list.push_back({std::stod((*it)[1]), std::stod((*it)[2]), unescape_xml((*it)[3]),
                        unescape_xml((*it)[5])});
    }
    return list;
}

TEST_F(MpsTest, SampleFilesReadAsGpsbabelReadThem) {
    const char* files[] = {"gpsbabel-mapsource.mps", "gpsbabel-netstumbler.mps"};
    for (const std::string file : files) {
        const std::vector<GpxWaypoint> expected =
            gpx_waypoints(sample_path(file + ".gpsbabel.gpx"));
        // If the pattern found nothing, an import of nothing would agree with it, so an empty list
        // stops the test.
        ASSERT_FALSE(expected.empty()) << file;
        nav::WaypointStore store = new_store();
        EXPECT_EQ(import(store, read_file_bytes(sample_path(file))),
                  static_cast<int>(expected.size()))
            << file;
        const auto list = in_file_order(store);
        ASSERT_EQ(list.size(), expected.size()) << file;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(platform::to_utf8(list[i]->name), expected[i].name) << file << " #" << i;
            EXPECT_EQ(platform::to_utf8(list[i]->description), expected[i].comment)
                << file << " #" << i;
            // GPX holds decimal degrees and the store whole units of about 8.4e-8 degrees, so the
            // two cannot be equal to the bit. The tolerance is about a metre of latitude.
            EXPECT_NEAR(degrees(list[i]->latitude), expected[i].latitude, 1e-5) << file << i;
            EXPECT_NEAR(degrees(list[i]->longitude), expected[i].longitude, 1e-5) << file << i;
        }

        // Written out and read again, the same points come back; the export
        // starts at the head of the list, where the last one read went.
        nav::WaypointStore again = new_store();
        // The count holds only because the names in the samples are not empty and do not repeat;
        // the writer would leave such waypoints out.
        EXPECT_EQ(import(again, export_store(store)), static_cast<int>(expected.size()));
        const auto back = in_file_order(again);
        ASSERT_EQ(back.size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            // One export and import turns the order round once, so with 9 points index 0 here
            // meets index 8 there. Both positions went through the same units, so they are
            // compared exactly.
            EXPECT_EQ(back[i]->name, list[list.size() - 1 - i]->name);
            EXPECT_EQ(back[i]->description, list[list.size() - 1 - i]->description);
            EXPECT_EQ(back[i]->latitude, list[list.size() - 1 - i]->latitude);
            EXPECT_EQ(back[i]->longitude, list[list.size() - 1 - i]->longitude);
            EXPECT_EQ(back[i]->symbol, list[list.size() - 1 - i]->symbol);
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(MpsTest, SampleFilesWithoutWaypoints) {
    struct Case {
        const char* file;
        bool obsolete;
    };
    // Nothing is read from any of the three, but for different reasons: two are refused for their
    // version with a message, while the third is accepted and simply yields no waypoints.
    const Case cases[] = {{"gpsbabel-mps-empty.mps", true},
                          {"gpsbabel-mps-track.mps", true},
                          {"gpsbabel-pathaway.mps", false}};
    for (const Case& c : cases) {
        messages.clear();
        nav::WaypointStore store = new_store();
        EXPECT_EQ(import(store, read_file_bytes(sample_path(c.file))), 0) << c.file;
        EXPECT_TRUE(store.all().empty()) << c.file;
        // Comparing the whole list fixes the number of messages as well as their text, so a second
        // message or an unexpected one fails too.
        EXPECT_EQ(messages, c.obsolete ? std::vector<std::u16string>{std::u16string(k_obsolete)}
                                       : std::vector<std::u16string>{})
            << c.file;
    }
}

}  // namespace
}  // namespace tarvo::exchange
