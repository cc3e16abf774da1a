// The index file: what is written is read back, damaged files are refused,
// and the indexing of a folder lists exactly its own-format maps.

#include "map/atlas/atlas_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "map/atlas/atlas_indexer.h"
#include "map/writer/map_writer.h"
#include "platform/file_mapping.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace tarvo::atlas {
namespace {

// Lays the index out as in the file: the header, then the records back to back.
std::vector<std::uint8_t> index_bytes(const map::MapRect& bounds,
                                      const std::vector<IndexRecord>& records) {
    std::vector<std::uint8_t> out;
    const HeaderBytes header = encode_index_header(bounds);
    out.insert(out.end(), header.begin(), header.end());
    for (const IndexRecord& r : records) {
        const RecordBytes bytes = encode_index_record(r);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The view only borrows the bytes, so the vector has to outlive it and any IndexView read from it.
platform::ByteView view_of(const std::vector<std::uint8_t>& bytes) {
    return platform::ByteView(bytes.data(), bytes.size());
}

TEST(AtlasIndex, RecordsRoundTrip) {
    const std::vector<IndexRecord> records = {
        {u"a.trv", 0x12345678, {-100, -200, 300, 400}, 24, 20},
        // 28 characters fill the name field with no terminating zero.
        {u"abcdefghijklmnopqrstuvwx.trv", 7, {1, 2, 3, 4}, 19, 16},
    };
    std::vector<std::uint8_t> bytes = index_bytes({-100, -200, 300, 400}, records);
    // A header of 32 bytes and two records of 80 give 192 bytes.
    ASSERT_EQ(bytes.size(), 32u + 2 * 80u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TIDX");
    // Bytes 6 and 7 state the size of the header and of a record, one byte each, so neither can
    // exceed 255.
    EXPECT_EQ(bytes[6], 32);
    EXPECT_EQ(bytes[7], 80);
    bytes.push_back(0xAA);  // a tail shorter than a record is not a record

    // The odd byte must neither make the file invalid nor raise the count above 2.
    const auto index = IndexView::read(view_of(bytes));
    ASSERT_TRUE(index);
    EXPECT_EQ(index->bounds(), (map::MapRect{-100, -200, 300, 400}));
    ASSERT_EQ(index->count(), 2u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const IndexRecord r = index->record(i);
        EXPECT_EQ(r.name, records[i].name);
        EXPECT_EQ(r.stamp, records[i].stamp);
        EXPECT_EQ(r.bounds, records[i].bounds);
        EXPECT_EQ(r.most_detailed_bits, records[i].most_detailed_bits);
        EXPECT_EQ(r.least_detailed_bits, records[i].least_detailed_bits);
    }
}

TEST(AtlasIndex, EmptyIndexHasTheEmptyRectangle) {
    const std::vector<std::uint8_t> bytes = index_bytes(map::MapRect{}, {});
    const auto index = IndexView::read(view_of(bytes));
    ASSERT_TRUE(index);
    EXPECT_EQ(index->count(), 0u);
    // A default rectangle is inside out. Read as little-endian, the number at byte 8 runs from
    // 0xFF to 0x7F, the largest 32-bit value, and the one at byte 16 from 0x00 to 0x80, the
    // smallest. Growing it with min and max therefore takes the first real bounds as they are.
    EXPECT_EQ(bytes[8], 0xFF);
    EXPECT_EQ(bytes[11], 0x7F);
    EXPECT_EQ(bytes[16], 0x00);
    EXPECT_EQ(bytes[19], 0x80);
    EXPECT_TRUE(index->bounds().is_empty());
}

TEST(AtlasIndex, DamagedIndexIsRefused) {
    const std::vector<std::uint8_t> good =
        index_bytes({0, 0, 10, 10}, {{u"a.trv", 0, {0, 0, 10, 10}, 24, 20}});
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        std::size_t keep;
    };
    // Each case alters one byte and then cuts the file to keep bytes. Where only the length is to
    // be wrong, the byte written is the T that already stands at offset 0. The good file has 112
    // bytes, so a header of 255 runs past its end.
    const Case cases[] = {
        {"wrong magic", 0, 'X', good.size()},
        {"header size below 32", 6, 31, good.size()},
        {"record size 0", 7, 0, good.size()},
        {"record size below 80", 7, 79, good.size()},
        {"header larger than the file", 6, 255, good.size()},
        {"shorter than the header", 0, 'T', 31},
        {"nothing at all", 0, 'T', 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        // Written before the cut, since with keep at 0 the offset would no longer exist.
        bytes[c.offset] = c.value;
        bytes.resize(c.keep);
        EXPECT_FALSE(IndexView::read(view_of(bytes))) << c.what;
    }
    // Larger sizes are accepted: records start after the header, each as long as said.
    std::vector<std::uint8_t> wide = good;
    // The file becomes 32 + 100 + 99 bytes: one whole record of 100, whose first 80 bytes are the
    // original one, and 99 that are too few for a second.
    wide[7] = 100;
    wide.resize(32 + 100 + 99, 0);
    const auto index = IndexView::read(view_of(wide));
    ASSERT_TRUE(index);
    EXPECT_EQ(index->count(), 1u);
    EXPECT_EQ(index->record(0).name, u"a.trv");
}

TEST(AtlasIndex, MemberNamesStayInTheFolder) {
    // Both kinds of slash are refused, whichever the platform uses, and so are the names for the
    // folder itself and its parent.
    for (const char16_t* bad : {u"", u".", u"..", u"../x.trv", u"a/b.trv", u"a\\b.trv"}) {
        EXPECT_FALSE(is_plain_member_name(bad)) << platform::to_utf8(bad);
    }
    // Leading dots alone do no harm: only the whole names "." and ".." lead elsewhere.
    EXPECT_TRUE(is_plain_member_name(u"..a.trv"));
}

TEST(AtlasIndex, StampAddsBothHalves) {
    // The high and low 32 bits are added: 1 + 2 is 3, and 0xFFFFFFFF + 2 wraps round to 1.
    EXPECT_EQ(write_time_stamp(0x0000000100000002ull), 3u);
    EXPECT_EQ(write_time_stamp(0xFFFFFFFF00000002ull), 1u);
}

TEST(AtlasIndex, IndexPathAndComparison) {
    EXPECT_EQ(index_path(u"/maps/atlas"), u"/maps/atlas/Index.tidx");
    // A slash already at the end is not doubled.
    EXPECT_EQ(index_path(u"/maps/atlas/"), u"/maps/atlas/Index.tidx");
    // Letter case is ignored in folder and file name alike.
    EXPECT_TRUE(is_index_of(u"/Maps/ATLAS/index.TIDX", u"/maps/atlas"));
    // A folder whose name merely begins with the other one is a different folder.
    EXPECT_FALSE(is_index_of(u"/maps/atlas2/Index.tidx", u"/maps/atlas"));
    EXPECT_FALSE(is_index_of(u"/maps/atlas/a.trv", u"/maps/atlas"));
}

// --- indexing a folder ---

struct CountingObserver : IndexObserver {
    void long_name_skipped() override { ++warnings; }
    // Returning false asks the indexer to stop. With cancel_after at 0 that never happens; at 1
    // the very first step makes the list one long, 1 < 1 fails, and the search is cancelled.
    bool step(int percent) override {
        steps.push_back(percent);
        return cancel_after == 0 || static_cast<int>(steps.size()) < cancel_after;
    }
    int warnings = 0;
    int cancel_after = 0;
    std::vector<int> steps;
};

// Writes a real map with one line, so its bounds start at x, y and reach about 100000 east and
// 50000 north. Only the level for most exists; least is merely stated in the map's info. A failed
// ASSERT leaves just this helper, and the test goes on.
void write_map(const test::TempFolder& folder, const std::string& name, std::int32_t x,
               std::int32_t y, std::uint16_t most, std::uint16_t least) {
    map::writer::MapInfo info;
    info.title = u"member";
    info.most_detailed_bits = most;
    info.least_detailed_bits = least;
    map::writer::MapWriter w(info);
    const std::uint32_t level = w.add_level(most);
    const std::uint32_t sub = w.add_subdivision(level);
    w.add_polyline(level, sub, 0x01, u"", {{x, y}, {x + 100000, y + 50000}});
    const map::writer::WriteResult written = w.write();
    ASSERT_TRUE(written.ok) << written.error;
    ASSERT_TRUE(map::writer::save_map_file(folder.file(name), written.bytes));
}

void write_file(const test::TempFolder& folder, const std::string& name, std::size_t size,
                char fill) {
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // indexer reads it.
    std::ofstream(folder.file(name), std::ios::binary) << std::string(size, fill);
}

// The result reads from the mapping, which has to stay open as long as the index is used.
std::optional<IndexView> read_index(const platform::FileMapping& mapping) {
    return IndexView::read(mapping.view());
}

TEST(AtlasIndexer, ListsOnlyOwnFormatMaps) {
    test::TempFolder folder;
    write_map(folder, "north.trv", 1000000, 2000000, 24, 20);
    write_map(folder, "south.TRV", -3000000, -1000000, 19, 16);
    write_map(folder, "not-a-map-name.txt", 0, 0, 24, 20);
    write_file(folder, "junk.trv", 1000, 'x');  // the extension, other content
    write_file(folder, "short.trv", 100, 'G');
    write_map(folder, "abcdefghijklmnopqrstuvwxy.trv", 0, 0, 24, 20);             // 29 characters
    write_map(folder, "abcdefghijklmnopqrstuvwxyz.trv", 0, 0, 24, 20);            // 30 characters
    write_map(folder, "abcdefghijklmnopqrstuvwx.trv", 5000000, 5000000, 22, 18);  // 28

    CountingObserver observer;
    const std::optional<int> n = index_atlas_folder(folder.path().u16string(), &observer);
    ASSERT_TRUE(n);
    // north.trv, south.TRV and the name of 28 characters. The others fail on their extension,
    // their content or a name longer than the record's field.
    EXPECT_EQ(*n, 3);
    // Two names are too long, yet they bring one warning between them.
    EXPECT_EQ(observer.warnings, 1);
    EXPECT_EQ(observer.steps.size(), 3u);
    EXPECT_LE(observer.steps.back(), 100);

    // Indexing again replaces the index and never lists the index itself.
    ASSERT_EQ(index_atlas_folder(folder.path().u16string()), 3);
    const platform::FileMapping mapping =
        platform::FileMapping::open(platform::from_utf8(folder.file("Index.tidx")));
    ASSERT_TRUE(mapping.is_open());
    const auto index = read_index(mapping);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->count(), 3u);
    // A set, because the order in which a folder lists its files is not fixed.
    std::set<std::u16string> names;
    // Starts as the empty rectangle, so the first record sets all four sides and the rest widen
    // them. The header has to hold exactly this union.
    map::MapRect all;
    for (std::size_t i = 0; i < index->count(); ++i) {
        const IndexRecord r = index->record(i);
        names.insert(r.name);
        all.west = std::min(all.west, r.bounds.west);
        all.south = std::min(all.south, r.bounds.south);
        all.east = std::max(all.east, r.bounds.east);
        all.north = std::max(all.north, r.bounds.north);
        // The bits come from the map's own info, and a west below zero shows that coordinates keep
        // their sign in the record.
        if (r.name == u"south.TRV") {
            EXPECT_EQ(r.most_detailed_bits, 19);
            EXPECT_EQ(r.least_detailed_bits, 16);
            EXPECT_LT(r.bounds.west, 0);
        }
        EXPECT_NE(r.stamp, 0u);
    }
    EXPECT_EQ(names, (std::set<std::u16string>{u"north.trv", u"south.TRV",
                                               u"abcdefghijklmnopqrstuvwx.trv"}));
    EXPECT_EQ(index->bounds(), all);
}

TEST(AtlasIndexer, CancellingStopsTheSearch) {
    test::TempFolder folder;
    for (const char* name : {"a.trv", "b.trv", "c.trv"}) {
        write_map(folder, name, 0, 0, 24, 20);
    }
    CountingObserver observer;
    observer.cancel_after = 1;
    // -1 means cancelled, which differs from 0 for a folder without maps and from no value for a
    // failure.
    EXPECT_EQ(index_atlas_folder(folder.path().u16string(), &observer), -1);
    // The refusal of the first step is obeyed at once; the other two maps bring no step.
    EXPECT_EQ(observer.steps.size(), 1u);
}

TEST(AtlasIndexer, EmptyFolderAndUnwritableFolder) {
    test::TempFolder folder;
    // No maps is still a success: an index with no records and the empty rectangle is written.
    EXPECT_EQ(index_atlas_folder(folder.path().u16string()), 0);
    const platform::FileMapping mapping =
        platform::FileMapping::open(platform::from_utf8(folder.file("Index.tidx")));
    ASSERT_TRUE(mapping.is_open());
    const auto index = read_index(mapping);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->count(), 0u);
    EXPECT_TRUE(index->bounds().is_empty());

    // The folder does not exist, so the index cannot be written there, and the result is empty
    // rather than 0.
    EXPECT_EQ(index_atlas_folder(platform::from_utf8(folder.file("missing"))), std::nullopt);
}

}  // namespace
}  // namespace tarvo::atlas
