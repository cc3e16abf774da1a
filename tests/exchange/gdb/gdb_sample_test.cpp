// A file MapSource wrote: as it stands (version 108) it is refused with the
// message. With its version set back to 107 the framing, the creator tag and
// the fields up to the description read as GPSBabel reads them; version 108
// lays out the fields after the symbol differently, which is why it is
// refused, so those are not compared.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "gdb_test_support.h"
#include "platform/text.h"

namespace tarvo::exchange::test {
namespace {

const std::string k_sample = std::string(TARVO_TEST_DATA) + "/exchange/gdb/gpsbabel-cet-sample.gdb";

struct GpxPoint {
    double latitude = 0;
    double longitude = 0;
    std::string name;
};

std::vector<GpxPoint> gpx_points(const std::string& path) {
    const Bytes bytes = read_file(path);
    const std::string text(bytes.begin(), bytes.end());
    const std::regex wpt(
        R"re(<wpt lat="([-0-9.]+)" lon="([-0-9.]+)">\s*<time>[^<]*</time>\s*<name>([^<]*)</name>)re");
    std::vector<GpxPoint> points;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), wpt);
         it != std::sregex_iterator(); ++it) {
        points.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    }
    return points;
}

class GdbSampleTest : public GdbTest {};

TEST_F(GdbSampleTest, RefusesANewerVersionWithTheMessage) {
    const Bytes bytes = read_file(k_sample);
    ASSERT_TRUE(detect_gdb(platform::ByteView(bytes.data(), bytes.size())));
    nav::WaypointStore store = new_store();
    EXPECT_EQ(import_bytes(bytes, store), 0);
    EXPECT_TRUE(store.all().empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(kinds[0], platform::MessageKind::error);
    EXPECT_NE(messages[0].find(u"later than 6.3"), std::u16string::npos);
}

TEST_F(GdbSampleTest, ReadsItsWaypointsAsVersion107) {
    Bytes bytes = read_file(k_sample);
    ASSERT_GT(bytes.size(), 12u);
    ASSERT_EQ(bytes[10], 'D');
    ASSERT_EQ(bytes[11], 'l');
    bytes[11] = 'k';
    nav::WaypointStore store = new_store();
    const int count = import_bytes(bytes, store);
    EXPECT_TRUE(messages.empty());

    const std::vector<GpxPoint> expected = gpx_points(k_sample + ".gpsbabel.gpx");
    ASSERT_EQ(expected.size(), 16u);
    ASSERT_EQ(count, 16);
    std::vector<const nav::Waypoint*> got;
    for (const nav::Waypoint& w : store.waypoints()) {
        got.insert(got.begin(), &w);  // the store holds them in reverse file order
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const nav::Waypoint& w = *got[i];
        EXPECT_EQ(platform::to_utf8(w.name), expected[i].name) << i;
        EXPECT_NEAR(w.latitude * 180.0 / 2147483648.0, expected[i].latitude, 1e-8) << i;
        EXPECT_NEAR(w.longitude * 180.0 / 2147483648.0, expected[i].longitude, 1e-8) << i;
    }
    // A comment holding 0xC9, É in code page 1252.
    EXPECT_EQ(got[2]->description.substr(0, 1), u"\u00c9");
}

}  // namespace
}  // namespace tarvo::exchange::test
