// The atlas as one map: which members each view and scale draws, members
// opened on first need and closed when no longer chosen, and drawing through
// them.

#include "map/atlas/atlas_map.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "map/atlas/atlas_indexer.h"
#include "map/map_message.h"
#include "map/open_map.h"
#include "map/render/render_fixture.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace tarvo::atlas {
namespace {

using map::MapRect;
using platform::DrawOp;

// --- the choice alone, over an index in memory ---

MapRect file_units(const MapRect& r) {
    // A record stores coordinates at twice the map-unit value: a member from 100 to 110 is written
    // as 200 to 220. The views given to choose_members() are in plain map units.
    return {r.west * 2, r.south * 2, r.east * 2, r.north * 2};
}

// Builds an index in memory and opens it by the ordinary way of opening maps, so the atlas has to
// be recognised as one. The header gets the empty rectangle, which shows that the choice rests on
// the bounds of the records.
std::unique_ptr<Atlas> atlas_of(const std::vector<IndexRecord>& records) {
    std::vector<std::uint8_t> bytes;
    const HeaderBytes header = encode_index_header(MapRect{});
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (const IndexRecord& r : records) {
        const RecordBytes b = encode_index_record(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    map::MapFilePtr file =
        map::open_map_bytes(u"/atlas/Index.tidx", map::MapStorage::from_bytes(std::move(bytes)));
    // The cast only looks at the object, which file still owns. It is released after the cast has
    // succeeded, so a map of another kind is freed on the early return.
    auto* atlas = dynamic_cast<Atlas*>(file.get());
    if (atlas == nullptr) {
        ADD_FAILURE() << "the index did not open as an atlas";
        return nullptr;
    }
    file.release();
    return std::unique_ptr<Atlas>(atlas);
}

// The members a draw would use: the entries marked as seen whose distance equals the best one.
// Several can share it, and then all of them count.
std::set<std::uint32_t> chosen(const Atlas& atlas, std::uint32_t best) {
    std::set<std::uint32_t> records;
    for (const AtlasEntry& e : atlas.cache()) {
        if (e.seen && e.distance == best) {
            records.insert(e.record);
        }
    }
    return records;
}

TEST(AtlasChoice, MembersForViewsAndScales) {
    const MapRect west{0, 0, 1000, 1000};
    const MapRect east{1000, 0, 2000, 1000};
    // 0, 1: detailed west and east; 2: a coarse overview of both; 3: a tiny
    // detailed member inside the west one.
    const auto atlas = atlas_of({
        {u"w.trv", 0, file_units(west), 24, 20},
        {u"e.trv", 0, file_units(east), 24, 20},
        {u"overview.trv", 0, file_units({0, 0, 2000, 1000}), 18, 12},
        {u"tiny.trv", 0, file_units({100, 100, 110, 110}), 24, 20},
    });
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->record_count(), 4u);
    // Zoom steps run against the bits, so the finest member, with 24, gives the smallest step and
    // the coarsest, with 12, the largest.
    EXPECT_EQ(atlas->get_min_zoom(), map::zoom_step_of_level_bits(24));
    EXPECT_EQ(atlas->get_max_zoom(), map::zoom_step_of_level_bits(12));

    struct Case {
        const char* what;
        MapRect view;
        int bits;
        std::uint32_t best;
        std::set<std::uint32_t> drawn;
    };
    // The distance is 0 inside a member's range of bits and grows by one for each bit beyond its
    // most detailed one; below its least detailed bits a member is out. At 19 bits the 24 to 20
    // members are out and the overview, 18 to 12, wins with 1. At 20 bits the overview is 2 away
    // and the detailed west one 0. A shared edge counts as overlap, as at x = 1000, while a member
    // tiny against the view does not count.
    const Case cases[] = {
        {"detailed, west only", {200, 200, 400, 400}, 22, 0, {0}},
        {"detailed, across the seam (edges touch)", {900, 200, 1000, 400}, 22, 0, {0, 1}},
        {"coarser than both ranges: the nearest", {200, 200, 400, 400}, 19, 1, {2}},
        {"between the ranges: smallest distance", {200, 200, 400, 400}, 20, 0, {0}},
        {"overview scale, detailed members too fine", {200, 200, 400, 400}, 14, 0, {2}},
        {"every member too detailed for the scale", {200, 200, 400, 400}, 11, k_no_distance, {}},
        {"the tiny member counts in a small view", {100, 100, 120, 120}, 22, 0, {0, 3}},
        {"outside every member", {5000, 5000, 6000, 6000}, 22, k_no_distance, {}},
        {"view far larger than every member",
         {-10000, -10000, 10000, 10000},
         14,
         k_no_distance,
         {}},
    };
    // All cases run on the same atlas, so marks left by an earlier view would show up in a later
    // one.
    for (const Case& c : cases) {
        const std::uint32_t best = atlas->choose_members(c.view, c.bits);
        EXPECT_EQ(best, c.best) << c.what;
        // With k_no_distance nothing is to be drawn, and there is no set of members to compare.
        if (best != k_no_distance) {
            EXPECT_EQ(chosen(*atlas, best), c.drawn) << c.what;
        }
    }
}

TEST(AtlasChoice, TooDetailedMemberIsNeverChosen) {
    const auto atlas = atlas_of({{u"fine.trv", 0, file_units({0, 0, 1000, 1000}), 24, 20}});
    ASSERT_TRUE(atlas);
    // 19 is one bit below the least detailed 20 and is refused, 20 itself still counts as inside,
    // and 27 is three beyond the most detailed 24.
    EXPECT_EQ(atlas->choose_members({0, 0, 1000, 1000}, 19), k_no_distance);
    EXPECT_EQ(atlas->choose_members({0, 0, 1000, 1000}, 20), 0u);
    EXPECT_EQ(atlas->choose_members({0, 0, 1000, 1000}, 27), 3u);
}

// --- drawing members written to a folder ---

constexpr std::int32_t k_half = 2000000;  // map units, about 37 km across

// Draws members that are real files in an atlas folder under the temporary home, and records the
// number of open maps that the atlas publishes.
class AtlasDrawTest : public map::testing::RenderTest {
  protected:
    AtlasDrawTest() {
        folder_ = home_.path() / "atlas";
        std::filesystem::create_directory(folder_);
        // The publisher is shared by the whole program, so the one found here is kept and put back
        // at the end. The lambda holds this fixture and must not stay in place after it is gone.
        previous_publisher_ =
            set_cache_count_publisher([this](std::uint32_t n) { published_ = n; });
    }
    ~AtlasDrawTest() override { set_cache_count_publisher(previous_publisher_); }

    // Writes a map with one diagonal line, which makes its bounds a square of 2 * k_half a side,
    // moved east by dx from the centre of the view. A failed ASSERT leaves only this helper.
    void write_member(const std::string& name, std::int32_t dx, int most, int least) {
        map::writer::MapInfo info;
        // The file name serves as the title, so that get_info() tells which member the atlas is
        // speaking for.
        info.title = platform::from_utf8(name);
        info.most_detailed_bits = static_cast<std::uint16_t>(most);
        info.least_detailed_bits = static_cast<std::uint16_t>(least);
        map::writer::MapWriter w(info);
        const std::uint32_t level = w.add_level(most);
        const std::uint32_t sub = w.add_subdivision(level);
        const std::int32_t x = map::testing::k_centre_x + dx;
        const std::int32_t y = map::testing::k_centre_y;
        w.add_polyline(level, sub, 0x01, u"", {{x - k_half, y - k_half}, {x + k_half, y + k_half}});
        const map::writer::WriteResult written = w.write();
        ASSERT_TRUE(written.ok) << written.error;
        ASSERT_TRUE(map::writer::save_map_file((folder_ / name).string(), written.bytes));
    }

    // Indexes the folder as it is now and opens the result. A map with a new name written later is
    // unknown to this atlas; one written under an indexed name is found again.
    std::unique_ptr<Atlas> open_atlas_here() {
        const std::u16string folder = folder_.u16string();
        EXPECT_GT(index_atlas_folder(folder).value_or(0), 0);
        map::MapFilePtr file = map::open_map_file(index_path(folder), map::Reporting::off);
        // A file that did not open is a null pointer, for which the cast gives null too, so both
        // failures end in the branch below.
        auto* atlas = dynamic_cast<Atlas*>(file.get());
        if (atlas == nullptr) {
            ADD_FAILURE() << "no atlas";
            return nullptr;
        }
        file.release();
        return std::unique_ptr<Atlas>(atlas);
    }

    std::set<std::u16string> open_names(const Atlas& atlas) const {
        std::set<std::u16string> names;
        for (const AtlasEntry& e : atlas.cache()) {
            // An entry can be in the cache without an open map; it is then known but not counted
            // as open.
            if (e.map) {
                names.emplace(platform::path_file_name(e.map->path()));
            }
        }
        return names;
    }

    void draw_at(Atlas& atlas, int zoom) {
        // The anchor is recomputed after the zoom changes and before anything is drawn with it.
        transform_.set_zoom(zoom);
        transform_.update_anchor(false);
        render(&atlas);
    }

    std::filesystem::path folder_;
    // A number that no test expects, so a later 0 proves that 0 was really published.
    std::uint32_t published_ = 12345;
    CacheCountPublisher previous_publisher_;
    // The texts written onto the map (2002 for a member that cannot be read).
    std::vector<std::u16string> messages() const {
        // Keeps the texts that name a map or an index and passes over whatever else is written
        // onto the picture.
        std::vector<std::u16string> texts;
        for (const platform::DrawCall& call : calls(DrawOp::draw_text)) {
            if (call.text.find(u".trv") != std::u16string::npos ||
                call.text.find(u".tidx") != std::u16string::npos) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }
};

TEST_F(AtlasDrawTest, MembersOpenLazilyAndCloseWhenNotChosen) {
    write_member("fine.trv", 0, 24, 20);
    write_member("coarse.trv", 0, 19, 12);
    auto atlas = open_atlas_here();
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->cache().empty());  // opening maps only the index
    // The atlas answers with the path of a drawn member, and none has been drawn yet.
    EXPECT_EQ(atlas->get_path(), u"");

    // 22 bits lie within 24 to 20 but are 3 beyond the coarse member's 19, so the fine one alone
    // has the best distance.
    draw_at(*atlas, 10);  // 22 bits: the fine member
    EXPECT_EQ(open_names(*atlas), std::set<std::u16string>{u"fine.trv"});
    EXPECT_EQ(published_, 1u);
    EXPECT_FALSE(calls(DrawOp::polyline).empty());
    EXPECT_EQ(platform::path_file_name(atlas->get_path()), u"fine.trv");
    EXPECT_EQ(atlas->get_info().title, u"fine.trv");
    // The address is remembered to tell a member kept open from one that was closed and opened
    // again.
    const map::MapFileProxy* fine = atlas->cache().front().map.get();

    draw_at(*atlas, 10);  // the same member stays open: no file opening
    ASSERT_EQ(atlas->cache().size(), 1u);
    EXPECT_EQ(atlas->cache().front().map.get(), fine);

    // 18 bits are below the fine member's least detailed 20, so it must be closed, while the
    // coarse one, 19 to 12, covers them.
    draw_at(*atlas, 15);  // 18 bits: too coarse for the fine member
    EXPECT_EQ(open_names(*atlas), std::set<std::u16string>{u"coarse.trv"});
    EXPECT_EQ(published_, 1u);
    EXPECT_FALSE(calls(DrawOp::polyline).empty());
    EXPECT_EQ(platform::path_file_name(atlas->get_path()), u"coarse.trv");

    // Destroying the atlas closes its members and has to publish that none is left.
    atlas.reset();
    EXPECT_EQ(published_, 0u);
}

TEST_F(AtlasDrawTest, ViewFarLargerThanMembersDrawsNothing) {
    write_member("coarse.trv", 0, 19, 12);
    auto atlas = open_atlas_here();
    ASSERT_TRUE(atlas);
    // The scale alone could choose this member or not; what is checked is that it is neither
    // opened nor drawn in so wide a view, and that 0 is published all the same.
    draw_at(*atlas, 24);  // about a thousand kilometres across
    EXPECT_TRUE(calls(DrawOp::polyline).empty());
    EXPECT_EQ(published_, 0u);
    EXPECT_EQ(atlas->get_path(), u"");
    EXPECT_EQ(atlas->get_info().title, u"");
}

TEST_F(AtlasDrawTest, MissingMemberIsReportedAndOthersStillDrawn) {
    // The two squares meet at the centre of the view, so both are chosen at the same distance.
    write_member("left.trv", -k_half, 24, 20);
    write_member("right.trv", k_half, 24, 20);
    auto atlas = open_atlas_here();
    ASSERT_TRUE(atlas);
    // Removed after the indexing, so the record is still there and the atlas tries to open a file
    // that is gone.
    std::filesystem::remove(folder_ / "left.trv");

    draw_at(*atlas, 10);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find(u"left.trv"), std::u16string::npos);
    EXPECT_EQ(open_names(*atlas), std::set<std::u16string>{u"right.trv"});
    EXPECT_FALSE(calls(DrawOp::polyline).empty());

    write_member("left.trv", -k_half, 24, 20);  // back: the next draw tries again
    // The failure is not remembered: the same atlas finds the file again without a new index.
    draw_at(*atlas, 10);
    EXPECT_EQ(open_names(*atlas), (std::set<std::u16string>{u"left.trv", u"right.trv"}));
    EXPECT_EQ(published_, 2u);
}

TEST_F(AtlasDrawTest, IndexNamingItselfIsNotDrawnAsAMember) {
    write_member("a.trv", 0, 24, 20);
    auto atlas_file = open_atlas_here();
    ASSERT_TRUE(atlas_file);
    // Closed before its index file is replaced below.
    atlas_file.reset();
    // A crafted index whose member is the index itself (or a path out of the
    // folder) must neither recurse nor leave the folder.
    std::vector<IndexRecord> records = {
        {u"Index.tidx", 0,
         file_units({map::testing::k_centre_x - k_half, map::testing::k_centre_y - k_half,
                     map::testing::k_centre_x + k_half, map::testing::k_centre_y + k_half}),
         24, 20},
        {u"../a.trv", 0, MapRect{}, 24, 20},
    };
    // Both records cover the view and suit its scale, so only their names can keep them from being
    // drawn.
    records[1].bounds = records[0].bounds;
    std::vector<std::uint8_t> bytes;
    const HeaderBytes header = encode_index_header(records[0].bounds);
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (const IndexRecord& r : records) {
        const RecordBytes b = encode_index_record(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    ASSERT_TRUE(map::writer::save_map_file((folder_ / "Index.tidx").string(), bytes));
    map::MapFilePtr atlas =
        map::open_map_file(index_path(folder_.u16string()), map::Reporting::off);
    ASSERT_TRUE(atlas);
    transform_.set_zoom(10);
    transform_.update_anchor(false);
    render(atlas.get());
    // One message for each refused member, and no line on the map.
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_TRUE(calls(DrawOp::polyline).empty());
}

// Index records naming members the way the indexer would never write them.
void write_index(const std::filesystem::path& folder, const std::vector<std::u16string>& names,
                 const map::MapRect& bounds) {
    std::vector<std::uint8_t> bytes;
    const HeaderBytes header = encode_index_header(bounds);
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (const std::u16string& name : names) {
        // Every record gets the same bounds and the range 24 to 20, so a draw at zoom 10 wants all
        // of them. The names are written as given, without the checks made while indexing.
        const RecordBytes b = encode_index_record({name, 0, bounds, 24, 20});
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    ASSERT_TRUE(map::writer::save_map_file((folder / "Index.tidx").string(), bytes));
}

TEST_F(AtlasDrawTest, MembersOutsideTheFolderOrBehindLinksAreNeverOpened) {
    // The map outside is a pipe: anything that opened it would hang here.
    const std::filesystem::path outside = home_.path() / "outside";
    std::filesystem::create_directory(outside);
    ASSERT_EQ(::mkfifo((outside / "x.trv").c_str(), 0600), 0);
    write_member("real.trv", 0, 24, 20);
    // The helper writes only into the atlas folder, so the map is made there and then moved out.
    std::filesystem::rename(folder_ / "real.trv", outside / "real.trv");
    // The link leads to a map that could be drawn. If nothing is drawn, the cause is the link and
    // not a broken file.
    std::filesystem::create_symlink(outside / "real.trv", folder_ / "link.trv");
    // This name is a plain one inside the folder, so only the kind of file can get it refused.
    ASSERT_EQ(::mkfifo((folder_ / "pipe.trv").c_str(), 0600), 0);

    const map::MapRect bounds =
        file_units({map::testing::k_centre_x - k_half, map::testing::k_centre_y - k_half,
                    map::testing::k_centre_x + k_half, map::testing::k_centre_y + k_half});
    write_index(folder_, {u"../outside/x.trv", u"link.trv", u"pipe.trv"}, bounds);
    map::MapFilePtr atlas =
        map::open_map_file(index_path(folder_.u16string()), map::Reporting::off);
    ASSERT_TRUE(atlas);
    transform_.set_zoom(10);
    transform_.update_anchor(false);
    render(atlas.get());
    // One text for each of the three members: the path out of the folder, the link and the pipe.
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_TRUE(calls(DrawOp::polyline).empty());  // the linked map is not drawn
    EXPECT_EQ(published_, 0u);
}

TEST_F(AtlasDrawTest, AMemberReplacedByALinkIsDropped) {
    write_member("a.trv", 0, 24, 20);
    auto atlas = open_atlas_here();
    ASSERT_TRUE(atlas);
    // An ordinary file at this point, so the member is opened and counted.
    draw_at(*atlas, 10);
    EXPECT_EQ(published_, 1u);
    // The same map stays reachable under the same name, now through a link.
    std::filesystem::rename(folder_ / "a.trv", home_.path() / "a.trv");
    std::filesystem::create_symlink(home_.path() / "a.trv", folder_ / "a.trv");
    // The check is repeated for a member that is already open: it is closed, reported and no
    // longer drawn, although its content has not changed.
    draw_at(*atlas, 10);
    EXPECT_EQ(published_, 0u);
    EXPECT_TRUE(calls(DrawOp::polyline).empty());
    ASSERT_EQ(messages().size(), 1u);
}

TEST_F(AtlasDrawTest, LinksAndPipesAreNotIndexed) {
    write_member("real.trv", 0, 24, 20);
    std::filesystem::rename(folder_ / "real.trv", home_.path() / "real.trv");
    std::filesystem::create_symlink(home_.path() / "real.trv", folder_ / "link.trv");
    ASSERT_EQ(::mkfifo((folder_ / "pipe.trv").c_str(), 0600), 0);
    write_member("own.trv", 0, 24, 20);
    // Only own.trv counts. A pipe opened for reading would block the indexing, and -1 marks a
    // failure, which could not be taken for a count.
    EXPECT_EQ(index_atlas_folder(folder_.u16string()).value_or(-1), 1);
}

}  // namespace
}  // namespace tarvo::atlas
