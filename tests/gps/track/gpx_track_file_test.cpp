// The track file: valid GPX after every write, a segment where the position
// came back, and each point with the fields the fix has.

#include "gps/track/gpx_track_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temp_folder.h"
#include "track_test_support.h"

namespace tarvo::gps::test {
namespace {

// Counted in days from 1899-12-30, with the time of day as the fraction: adding 0.5 gives noon.
constexpr double k_may_first = 45413.0;  // 2024-05-01 00:00 UTC

// Reads the file back while the track is still open, so each add() has to leave a complete
// document on disk rather than rely on a last write at closing. A track without points is valid
// too, with no segment yet.
TEST(GpxTrackFile, IsValidAfterEveryWrite) {
    tarvo::test::TempFolder dir;
    const std::string path = dir.file("track.gpx");
    GpxTrackFile track = GpxTrackFile::create(platform::from_utf8(path), u"Поездка <1>");
    ASSERT_TRUE(track.is_open());
    TrackContents contents = read_track(path);
    EXPECT_TRUE(contents.valid) << file_text(path);
    EXPECT_EQ(contents.points, 0);
    EXPECT_EQ(track.segments(), 0);

    // segments is the running count after each step. The very first point opens segment 1, not a
    // second one beside an empty first.
    const struct {
        bool new_segment;
        int segments;
    } steps[] = {{true, 1}, {false, 1}, {false, 1}, {true, 2}, {false, 2}, {true, 3}};
    int points = 0;
    for (const auto& step : steps) {
        ASSERT_TRUE(track.add(position_fix(55.75f + points * 0.001f, 37.6f), step.new_segment));
        ++points;
        contents = read_track(path);
        ASSERT_TRUE(contents.valid) << file_text(path);
        EXPECT_EQ(contents.points, points);
        EXPECT_EQ(contents.segments, step.segments) << points;
        EXPECT_EQ(track.segments(), step.segments) << points;
    }
    EXPECT_EQ(track.points(), 6u);
    EXPECT_NE(file_text(path).find("<name>Поездка &lt;1&gt;</name>"), std::string::npos);
}

// add() refuses such a fix by returning false, and the count of points stays as it was.
TEST(GpxTrackFile, AFixWithoutAPositionIsNoPoint) {
    tarvo::test::TempFolder dir;
    GpxTrackFile track = GpxTrackFile::create(dir.file16("track.gpx"), u"t");
    EXPECT_FALSE(track.add(no_position_fix(k_may_first), false));
    EXPECT_EQ(track.points(), 0u);
}

TEST(GpxTrackFile, APointCarriesWhatTheFixHas) {
    // 1.5 / 86400 is a second and a half as a part of a day, so the time is 12:00:01.500. The
    // coordinates are floats, and 55.7558f printed with seven decimals reads 55.7557983.
    GpsFix fix = position_fix(55.7558f, 37.6173f, k_may_first + 0.5 + 1.5 / 86400.0);
    EXPECT_EQ(gpx_track_point(fix),
              "      <trkpt lat=\"55.7557983\" lon=\"37.6172981\">\n"
              "        <time>2024-05-01T12:00:01.500Z</time>\n"
              "      </trkpt>\n");
    // The values are set together with their flags below. Speed goes out in metres per second, 36
    // / 3.6 = 10.000, and the course with one decimal: 271.25 is an exact tie and comes out as
    // 271.2.
    fix.altitude = 156.5f;
    fix.speed = 36.0f;  // km/h
    fix.course = 271.25f;
    fix.satellitesUsed = 7;
    fix.hdop = 1.2f;
    fix.flags |= Altitude | Speed | Course | SatellitesUsed | Hdop;
    EXPECT_EQ(gpx_track_point(fix),
              "      <trkpt lat=\"55.7557983\" lon=\"37.6172981\">\n"
              "        <ele>156.5</ele>\n"
              "        <time>2024-05-01T12:00:01.500Z</time>\n"
              "        <sat>7</sat>\n"
              "        <hdop>1.20</hdop>\n"
              "        <extensions>\n"
              "          <gpxtpx:TrackPointExtension>\n"
              "            <gpxtpx:speed>10.000</gpxtpx:speed>\n"
              "            <gpxtpx:course>271.2</gpxtpx:course>\n"
              "          </gpxtpx:TrackPointExtension>\n"
              "        </extensions>\n"
              "      </trkpt>\n");
}

// create() does not make the folders on the way; the failure is kept in the object as an errno
// value.
TEST(GpxTrackFile, AFileThatCannotBeMadeSaysWhy) {
    const GpxTrackFile track = GpxTrackFile::create(u"/nonexistent/folder/track.gpx", u"t");
    EXPECT_FALSE(track.is_open());
    EXPECT_EQ(track.error(), ENOENT);
}

}  // namespace
}  // namespace tarvo::gps::test
