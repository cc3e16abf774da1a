/*
 * Covers opening a map from a path up to its use through a proxy. open_map_file picks a format by
 * the file's content and returns the map itself, while open_map returns a proxy that can lose its
 * map and regain it when reach_file is called. Failures to open go to the message handler, but
 * trouble with a map already in use goes to the map message writer. The fixture captures both
 * channels, so the tests can tell which one was used and how often.
 */
#include "map/open_map.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "map/map_format.h"
#include "map/map_message.h"
#include "map/trv_fixture.h"
#include "map/trv_map.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "support/temp_folder.h"

namespace tarvo::map {
namespace {

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Records what users would have been told.
class Messages {
  public:
    // Both callbacks capture this, so the object must stay at its address while they are
    // installed. The lists are declared before the saved handlers and therefore exist by the time
    // a message can arrive.
    Messages()
        : previous_(platform::set_message_handler(
              [this](platform::MessageKind kind, std::u16string_view text) {
                  kinds.push_back(kind);
                  texts.emplace_back(text);
                  return false;
              })),
          previous_writer_(set_map_message_writer(
              [this](std::u16string_view text) { on_map.emplace_back(text); })) {}
    // Puts back the earlier handlers, since the installed callbacks would otherwise refer to a
    // destroyed object in the next test.
    ~Messages() {
        platform::set_message_handler(previous_);
        set_map_message_writer(previous_writer_);
    }

    std::vector<platform::MessageKind> kinds;
    std::vector<std::u16string> texts;
    std::vector<std::u16string> on_map;

  private:
    platform::MessageHandler previous_;
    MapMessageWriter previous_writer_;
};

class OpenMap : public ::testing::Test {
  protected:
    test::TempHome home;
    Messages messages;
    const std::vector<std::uint8_t> map_bytes = testing::build_map(testing::sample_map()).bytes;
};

// An atlas-like format: no name, no filter, its own magic.
MapFilePtr make_nothing(std::u16string_view, MapStorage) {
    return nullptr;
}
// The size is compared first, so files shorter than four bytes are refused before any byte is
// read.
bool detect_tidx(platform::ByteView bytes, std::size_t size) {
    return size >= 4 && bytes.data()[0] == 'T' && bytes.data()[1] == 'I' &&
           bytes.data()[2] == 'D' && bytes.data()[3] == 'X';
}
// Registration links this object itself into the format list, so it needs static storage and can't
// be const. It stays in the list for later tests in the same process, where it passes over files
// that don't start with TIDX.
MapFormat test_atlas = {nullptr, 0, nullptr, nullptr, false, &make_nothing, &detect_tidx};

TEST_F(OpenMap, FormatListRunsAtlasFirst) {
    const MapFormat* own = first_map_format();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->name_text, 2273u);
    EXPECT_EQ(std::u16string(own->filter), u"*.trv");
    EXPECT_EQ(std::u16string(own->extension), u"trv");
    register_map_format(test_atlas);
    EXPECT_EQ(first_map_format(), &test_atlas);
    EXPECT_EQ(first_map_format()->next, own);

    // A format that detects but cannot be created fails without a message
    // and without trying the formats after it.
    const std::string tidx = home.file("Index.tidx");
    write_file(tidx, {'T', 'I', 'D', 'X', 0, 0, 32, 80});
    EXPECT_EQ(open_map_file(platform::from_utf8(tidx), Reporting::on), nullptr);
    EXPECT_TRUE(messages.texts.empty());
}

// The name has a foreign extension and non-Latin letters, so the map is found by its bytes, and
// the path must survive the conversion between UTF-8 and UTF-16.
TEST_F(OpenMap, DetectsByContentWhateverTheExtension) {
    const std::string path = home.file("карта.dat");
    write_file(path, map_bytes);
    const MapFilePtr map = open_map_file(platform::from_utf8(path), Reporting::on);
    ASSERT_NE(map, nullptr);
    EXPECT_NE(dynamic_cast<TrvMap*>(map.get()), nullptr);
    EXPECT_EQ(map->get_path(), platform::from_utf8(path));
    EXPECT_EQ(map->size(), map_bytes.size());
    EXPECT_EQ(map->get_info().title, u"Test map");
    EXPECT_TRUE(messages.texts.empty());
}

// The recorded messages add up over the test: one for the missing file, one for the wrong version
// and one for the empty file. With reporting off the count must stay at three.
TEST_F(OpenMap, ReportsFilesThatCannotBeOpenedOrAreNotMaps) {
    const std::u16string missing = platform::from_utf8(home.file("missing.trv"));
    EXPECT_EQ(open_map_file(missing, Reporting::on), nullptr);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.kinds[0], platform::MessageKind::error);
    EXPECT_EQ(messages.texts[0], platform::format(platform::load_string(2001), missing, ENOENT));

    const std::string junk = home.file("junk.trv");
    // Starting from a valid map and changing a single byte makes the version the one reason for
    // refusal.
    auto not_a_map = map_bytes;
    not_a_map[4] = 9;  // version
    write_file(junk, not_a_map);
    EXPECT_EQ(open_map_file(platform::from_utf8(junk), Reporting::on), nullptr);
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[1], platform::load_string(2129));

    const std::string empty = home.file("empty.trv");
    write_file(empty, {});
    EXPECT_EQ(open_map(platform::from_utf8(empty), Reporting::on), nullptr);
    EXPECT_EQ(messages.texts.size(), 3u);

    // An atlas member is opened without reports.
    EXPECT_EQ(open_map(missing, Reporting::off), nullptr);
    EXPECT_EQ(open_map(platform::from_utf8(junk), Reporting::off), nullptr);
    EXPECT_EQ(messages.texts.size(), 3u);
}

// Opening a pipe for reading normally blocks until a writer appears, and none ever does here. The
// open must therefore return at once, and it reports EINVAL in the same message as a missing file.
TEST_F(OpenMap, APipeNamedAsAMapIsRefusedAtOnce) {
    const std::string pipe = home.file("pipe.trv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::u16string pipe16 = platform::from_utf8(pipe);
    EXPECT_EQ(open_map(pipe16, Reporting::on), nullptr);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], platform::format(platform::load_string(2001), pipe16, EINVAL));
}

// Takes the proxy through loss, return and damage. The first removal writes one message on the map
// and the return adds none; the second removal makes it two, and the damaged file leaves it at
// two.
TEST_F(OpenMap, ProxyReopensAFileThatComesBack) {
    const std::string path = home.file("card.trv");
    const std::u16string path16 = platform::from_utf8(path);
    write_file(path, map_bytes);
    const auto proxy = open_map(path16, Reporting::on);
    ASSERT_NE(proxy, nullptr);
    const MapRect bounds = proxy->get_bounds();
    EXPECT_FALSE(bounds.is_empty());
    EXPECT_EQ(proxy->get_max_zoom(), 19);
    EXPECT_TRUE(proxy->reach_file());

    std::filesystem::remove(path);
    // On POSIX systems a removed file stays readable through an existing mapping, so the loss
    // shows only when the path is looked up again. reach_file does this and lets go of the inner
    // map.
    EXPECT_FALSE(proxy->reach_file());
    EXPECT_FALSE(proxy->has_inner_map());
    ASSERT_EQ(messages.on_map.size(), 1u);
    EXPECT_EQ(messages.on_map[0], platform::format(platform::load_string(2002), path16, ENOENT));
    // Bounds are remembered from the lost map, whereas zoom, title and routing fall back to empty
    // answers.
    EXPECT_EQ(proxy->get_bounds(), bounds);  // the last bounds seen
    EXPECT_EQ(proxy->get_max_zoom(), 0);
    EXPECT_EQ(proxy->get_path(), path16);
    EXPECT_EQ(proxy->get_info().title, u"");
    std::vector<MapPoint> route;
    EXPECT_FALSE(proxy->find_route({}, {}, route));

    write_file(path, map_bytes);
    EXPECT_TRUE(proxy->reach_file());
    EXPECT_TRUE(proxy->has_inner_map());
    EXPECT_EQ(proxy->get_max_zoom(), 19);
    EXPECT_EQ(messages.on_map.size(), 1u);
    EXPECT_TRUE(messages.texts.empty());

    // A file that comes back damaged is given up silently.
    std::filesystem::remove(path);
    proxy->reach_file();
    write_file(path, {1, 2, 3});
    EXPECT_FALSE(proxy->reach_file());
    EXPECT_EQ(messages.on_map.size(), 2u);
    EXPECT_TRUE(messages.texts.empty());
}

// Copied over in place while open: reading the mapping past the new end
// would end the program with SIGBUS. Every operation of the proxy finds the
// map damaged instead, and a whole file put back draws again.
TEST_F(OpenMap, AMapCutShortWhileOpenIsReportedNotFatal) {
    const std::string path = home.file("cut.trv");
    const std::u16string path16 = platform::from_utf8(path);
    write_file(path, map_bytes);
    const auto proxy = open_map(path16, Reporting::on);
    ASSERT_NE(proxy, nullptr);
    std::filesystem::resize_file(path, 0);
    const std::u16string damaged = platform::format(platform::load_string(2007), path16);

    // No reach_file comes before this call: an ordinary query has to notice the shortened file
    // itself, report it and drop the map.
    EXPECT_EQ(proxy->get_info().title, u"");
    ASSERT_EQ(messages.on_map.size(), 1u);
    EXPECT_EQ(messages.on_map[0], damaged);
    EXPECT_FALSE(proxy->has_inner_map());
    // The old content shows that the proxy clears the caller's text even when it has no map to
    // ask.
    std::u16string text = u"old";
    proxy->get_label_text(ObjectKind::point, 1, 0, {}, text);
    EXPECT_TRUE(text.empty());
    std::vector<MapPoint> route;
    EXPECT_FALSE(proxy->find_route({}, {}, route));
    EXPECT_FALSE(proxy->reach_file());  // an empty file is not a map

    // Writing truncates and refills the same file in place. The second cut leaves half of the map,
    // and this time reach_file is the call that must find the damage.
    write_file(path, map_bytes);
    EXPECT_TRUE(proxy->reach_file());
    std::filesystem::resize_file(path, map_bytes.size() / 2);
    EXPECT_FALSE(proxy->reach_file());
    EXPECT_EQ(messages.on_map.back(), damaged);
    EXPECT_TRUE(messages.texts.empty());
}

// A proxy can be built around no map at all. It has no earlier bounds to fall back on, so they are
// empty too.
TEST_F(OpenMap, ProxyWithoutAMapAnswersEmpty) {
    MapFileProxy proxy(u"/nowhere/map.trv", nullptr);
    EXPECT_TRUE(proxy.get_bounds().is_empty());
    EXPECT_EQ(proxy.get_min_zoom(), 0);
    EXPECT_FALSE(proxy.open());
    std::u16string text = u"old";
    EXPECT_EQ(proxy.get_label_text(ObjectKind::point, 1, 0, {}, text).length, 0u);
    EXPECT_TRUE(text.empty());
}

TEST_F(OpenMap, MapMessagesGoToABoxWithoutAMapImage) {
    // Removing the writer leaves map messages without an image to draw on, so they must arrive at
    // the ordinary message handler. The fixture's destructor puts the earlier writer back.
    set_map_message_writer(nullptr);
    show_map_message(k_text_cannot_read, u"x.trv", 5);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], platform::format(platform::load_string(2002), u"x.trv", 5));
}

}  // namespace
}  // namespace tarvo::map
