// The track end to end: a simulated drive replayed into a pseudo-terminal,
// found by the real reader threads and recorded by the recorder, point for
// point what the gpx tool makes of the same log; the tool's segments from a
// capture and from the program's receiver log alike; GPSBabel reading both.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../gps_test_support.h"
#include "gps/gps_state.h"
#include "gps/port_scanner.h"
#include "gps/track/track_recorder.h"
#include "platform/format.h"
#include "support/run_program.h"
#include "track_test_support.h"

// POSIX leaves this declaration to the program. It stands outside the namespaces to name the C
// library's own variable, which posix_spawn below hands to the child.
extern char** environ;

namespace tarvo::gps::test {
namespace {

using namespace std::chrono_literals;

const std::string k_tool = std::string(TARVO_PROGRAM_DIR) + "/tarvo-nmea";
// Optional: the tests ask access() first and leave out the GPSBabel checks where it can't be run.
const char* const k_gpsbabel = "/usr/bin/gpsbabel";

// Holds the text as written in the file, so comparing two points is exact to the last digit, with
// no rounding in between.
struct Point {
    std::string latitude;
    std::string longitude;
    std::string time;
    friend bool operator==(const Point&, const Point&) = default;
};

// Reads the points in file order by pattern, not with an XML parser. A point without a time is
// still taken, with an empty time, which the drive test relies on to recognise a first point
// without a date.
std::vector<Point> track_points(const std::string& path) {
    const std::string text = file_text(path);
    // The "re" delimiter is needed because the pattern itself contains )" and would end a plain
    // raw string. Elevation and time are optional but have to come in this order.
    const std::regex trkpt(
        R"re(<trkpt lat="([-0-9.]+)" lon="([-0-9.]+)">(?:\s*<ele>[^<]*</ele>)?(?:\s*<time>([^<]*)</time>)?)re");
    std::vector<Point> points;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), trkpt);
         it != std::sregex_iterator(); ++it) {
        points.push_back({(*it)[1], (*it)[2], (*it)[3]});
    }
    return points;
}

// GPSBabel's count of the track points of a file; -1 when it cannot read it.
int gpsbabel_track_points(const std::string& gpx, const std::string& csv) {
    if (tarvo::test::run_program(
            {k_gpsbabel, "-t", "-i", "gpx", "-f", gpx, "-o", "unicsv", "-F", csv}) != 0) {
        return -1;
    }
    std::ifstream in(csv);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
    }
    // Five points make six lines. An output without any lines gives -1 as well.
    return lines - 1;  // the header
}

// Joins the program's shared GPS state to a recorder of the test's own. Readers, settings and the
// track sink are global, so SetUp clears what could come from the machine or an earlier test, and
// TearDown detaches the recorder before it is destroyed.
class TrackE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With each port switched off and its override removed, the scanner opens just the one a
        // test enables.
        for (int com = 1; com <= k_max_readers; ++com) {
            ::unsetenv(("TARVO_COM" + std::to_string(com)).c_str());
            settings::set_bool(platform::format(u"Enable_COM%d", com), false);
        }
        set_device_watch_folder(home.root().string());
        // An empty fix replaces what an earlier test left in the shared state. It goes in before
        // the sink is set, so it is not part of this test's track.
        gps_state().commitFix(GpsFix{});
        gps_state().set_track_sink(&recorder);
    }
    void TearDown() override {
        // The readers stop first, so none of them commits a fix while the sink is taken away and
        // the recorder finishes its file.
        stopScanning();
        gps_state().set_track_sink(nullptr);
        recorder.finish();
        ::unsetenv("TARVO_COM3");
        set_device_watch_folder("/dev");
    }

    std::string tracks() const { return home.file("Tracks"); }

    // Declared before the recorder, whose callback reads it through tracks(). Members are
    // destroyed in reverse order, so the home outlives the recorder.
    TestHome home;
    TrackRecorder recorder{[this] { return platform::from_utf8(tracks()); }};
};

// One log takes two ways: through the gpx tool into the expected track, and through replay,
// pseudo-terminal, reader thread and recorder into the recorded one. The two are then compared
// from the end backwards, because only the start depends on when the reader joined.
TEST_F(TrackE2eTest, ASimulatedDriveIsRecordedPointForPoint) {
    const std::string map = std::string(TARVO_TEST_DATA) + "/map/moscow-ostankino.trv";
    const std::string full = home.file("full.log");
    ASSERT_EQ(
        std::system((k_tool + " simulate '" + map +
                     "' --from 55.8195,37.6110 --to 55.8236,37.6327 --speed 200 > '" + full + "'")
                        .c_str()),
        0);
    // Positions alone, so the replay takes seconds, not a minute.
    const std::string log = home.file("drive.log");
    {
        std::istringstream in(file_text(full));
        std::ofstream out(log, std::ios::binary);
        // getline removes the \n alone; a \r before it stays in the line, and the binary stream
        // writes it back unchanged.
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("$GPRMC", 0) == 0 || line.rfind("$GPGGA", 0) == 0) {
                out << line << "\n";
            }
        }
    }
    const std::string expected_path = home.file("expected.gpx");
    ASSERT_EQ(tarvo::test::run_program({k_tool, "gpx", log, "-o", expected_path}), 0);
    const std::vector<Point> expected = track_points(expected_path);
    ASSERT_GT(expected.size(), 30u);

    // The replay has to run while the test goes on, so it is spawned rather than run to its end;
    // the pipe carries its first line, the name of the pseudo-terminal.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {k_tool.c_str(), "replay", log.c_str(), "--baud", "9600", nullptr};
    pid_t replay = 0;
    // posix_spawn returns the error number itself, not -1 with errno set.
    ASSERT_EQ(::posix_spawn(&replay, k_tool.c_str(), &actions, nullptr, const_cast<char**>(argv),
                            environ),
              0);
    // The parent's copy of the write end has to close as well, or the read below would wait
    // forever on a child that ended without printing a line.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string device;
    // One byte at a time, to stop right at the newline. End of file ends the loop too, and the
    // check of the prefix then fails on an empty name.
    for (char c; ::read(out[0], &c, 1) == 1 && c != '\n';) {
        device += c;
    }
    ::close(out[0]);
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;

    // Recording is on and the port is named before the scan starts, so the first fix that arrives
    // is already recorded.
    recorder.set_recording(true);
    ::setenv("TARVO_COM3", device.c_str(), 1);
    settings::set_bool(u"Enable_COM3", true);
    startScanning();
    // The replay ends with the log; its last epoch stays open, as in the tool.
    int status = 0;
    // WNOHANG makes this a poll, so a replay that hangs fails the test after 60 s instead of
    // blocking it.
    ASSERT_TRUE(wait_for([&] { return ::waitpid(replay, &status, WNOHANG) == replay; }, 60s));
    // One point may be lacking, as the reader can miss the first epoch: of 40 expected points, 39
    // are enough.
    ASSERT_TRUE(
        wait_for([&] { return recorder.current_track().size() + 1 >= expected.size(); }, 3s))
        << recorder.current_track().size() << " of " << expected.size();
    stopScanning();
    // Asked for while recording is still on, when there is a current track to name.
    const std::string recorded_path = platform::to_utf8(recorder.current_path());
    recorder.set_recording(false);

    const std::vector<Point> recorded = track_points(recorded_path);
    const TrackContents contents = read_track(recorded_path);
    EXPECT_TRUE(contents.valid);
    // Two separate counts of one file have to agree; otherwise the pattern in track_points()
    // passed over some points.
    ASSERT_EQ(contents.points, static_cast<int>(recorded.size()))
        << file_text(recorded_path).substr(0, 1500);
    EXPECT_EQ(contents.segments, 1);
    // The reader may join the stream in the middle of an epoch (a GGA
    // without the RMC's date, so without a time): that first point is the
    // program's own. After it, every point is the tool's, to the last.
    std::vector<Point> timed = recorded;
    if (!timed.empty() && timed.front().time.empty()) {
        timed.erase(timed.begin());
    }
    // Two may be lacking by now, one missed at the start and one just removed for having no time:
    // 40 expected, 39 recorded, 38 left.
    ASSERT_GE(timed.size() + 2, expected.size());
    ASSERT_LE(timed.size(), expected.size());
    // What is lacking is lacking at the start, so the lists are aligned at their ends: with 38 of
    // 40, timed[0] is compared with expected[2].
    const std::size_t skipped = expected.size() - timed.size();
    for (std::size_t i = 0; i < timed.size(); ++i) {
        EXPECT_EQ(timed[i], expected[i + skipped]) << i;
    }
    if (::access(k_gpsbabel, X_OK) == 0) {
        EXPECT_EQ(gpsbabel_track_points(recorded_path, home.file("recorded.csv")),
                  static_cast<int>(recorded.size()));
    }
}

// Three seconds with a position, two without, then four with again. An
// epoch is committed when the next one begins, and one without a position
// holds back its follower's time: 5 points, the last epoch open.
std::vector<std::string> drive_with_a_gap() {
    std::vector<std::string> sentences;
    // One status for each second: A has a position, V has none, so seconds 3 and 4 are the gap.
    const char* statuses = "AAAVVAAAA";
    for (int s = 0; s < 9; ++s) {
        char body[128];
        // The latitude grows by 0.0010 minutes a second, so each point has its own place: second 3
        // gives 120003.00 and 5549.1030.
        std::snprintf(body, sizeof body,
                      "GPRMC,1200%02d.00,%c,5549.%04d,N,03736.6662,E,36.0,90.0,010524,,", s,
                      statuses[s], 1000 + s * 10);
        sentences.push_back(nmea(body));
    }
    return sentences;
}

TEST_F(TrackE2eTest, TheToolStartsASegmentWhereThePositionCameBack) {
    const std::vector<std::string> sentences = drive_with_a_gap();
    const std::string capture = home.file("capture.nmea");
    {
        std::ofstream out(capture, std::ios::binary);
        out << "# a capture with a gap\n";
        for (const std::string& s : sentences) {
            out << s;
        }
    }
    // The same bytes as the program's receiver log writes them.
    const std::string log = home.file("gps_log_copy.txt");
    {
        std::u16string text = u"\uFEFF-----------------------\r\n";
        for (const std::string& s : sentences) {
            std::string escaped;
            for (const char c : s) {
                escaped += c == '\r'   ? std::string("\\r")
                           : c == '\n' ? std::string("\\n")
                                       : std::string(1, c);
            }
            // The count is that of the bytes received, not of the escaped text: a \r\n counts as 2
            // though it fills four characters between the arrows.
            text += platform::from_utf8("12:00:00@0001> COM3 received " + std::to_string(s.size()) +
                                        " bytes: -->" + escaped + "<--\r\n");
        }
        std::ofstream out(log, std::ios::binary);
        for (const char16_t c : text) {
            out.put(static_cast<char>(c & 0xFF));
            out.put(static_cast<char>(c >> 8));
        }
    }
    std::vector<Point> first;
    // The capture comes first and sets the points that the log has to match; the second run writes
    // over the same gap.gpx.
    for (const std::string& source : {capture, log}) {
        const std::string track = home.file("gap.gpx");
        ASSERT_EQ(tarvo::test::run_program({k_tool, "gpx", source, "-o", track}), 0) << source;
        const TrackContents contents = read_track(track);
        EXPECT_TRUE(contents.valid) << source;
        EXPECT_EQ(contents.points, 5) << source;
        EXPECT_EQ(contents.segments, 2) << source;
        const std::vector<Point> points = track_points(track);
        ASSERT_EQ(points.size(), 5u);
        EXPECT_EQ(points[0].time, "2024-05-01T12:00:00Z");
        EXPECT_EQ(points[2].time, "2024-05-01T12:00:02Z");
        // The times jump from 02 to 05, and this is where the second segment begins.
        EXPECT_EQ(points[3].time, "2024-05-01T12:00:05Z");
        EXPECT_EQ(points[4].time, "2024-05-01T12:00:06Z");
        if (first.empty()) {
            first = points;
        } else {
            EXPECT_EQ(points, first) << "the log reads as the capture";
        }
        if (::access(k_gpsbabel, X_OK) == 0) {
            EXPECT_EQ(gpsbabel_track_points(track, home.file("gap.csv")), 5);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(home.file("gap.gpx.part-" + std::to_string(::getpid()))));
    EXPECT_FALSE(std::filesystem::exists(home.file("gap.gpx.partial")));
}

// Covers both ends of the tool: an input that does not exist may not leave an output file, and an
// output folder that does not exist has to show in the exit status.
TEST_F(TrackE2eTest, TheToolLeavesNoHalfTrackBehind) {
    EXPECT_NE(tarvo::test::run_program(
                  {k_tool, "gpx", home.file("missing.log"), "-o", home.file("t.gpx")}),
              0);
    EXPECT_FALSE(std::filesystem::exists(home.file("t.gpx")));
    const std::string capture = home.file("c.nmea");
    // The stream is a temporary, closed at the end of this statement, so the sentence is on disk
    // before the tool opens the file.
    std::ofstream(capture) << nmea("GPRMC,120000.00,A,5549.1000,N,03736.6662,E,36.0,90.0,010524,,");
    EXPECT_NE(
        tarvo::test::run_program({k_tool, "gpx", capture, "-o", home.file("no/such/folder/t.gpx")}),
        0);
}

}  // namespace
}  // namespace tarvo::gps::test
