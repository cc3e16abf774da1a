// The recorder as the program runs it: fed by the GPS state's commits, its
// file named by the time and valid at every point, a new segment where the
// receiver log notes a new track, the switch, and a process killed while it
// records.

#include "gps/track/track_recorder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../gps_test_support.h"
#include "gps/gps_state.h"
#include "track_test_support.h"

namespace tarvo::gps::test {
namespace {

// Times are counted in days here, the whole part giving the date.
constexpr double k_may_first = 45413.0;  // 2024-05-01 00:00 UTC
// One second as a fraction of a day, so that fixes a few seconds apart get distinct, rising times.
constexpr double k_second = 1.0 / 86400.0;

class TrackRecorderTest : public ::testing::Test {
  protected:
    // The fix goes in before the sink is attached, so it reaches the shared state but not this
    // recorder. Without it a position left by an earlier test could still be in the state.
    void SetUp() override {
        // The store's last fix is left without a position, as at start-up.
        gps_state().commitFix(no_position_fix(k_may_first));
        gps_state().set_track_sink(&recorder);
    }
    void TearDown() override {
        // The state outlives the fixture, so its pointer to the recorder is cleared before the
        // recorder is finished and destroyed.
        gps_state().set_track_sink(nullptr);
        recorder.finish();
    }

    std::vector<std::filesystem::path> files() const {
        std::vector<std::filesystem::path> found;
        // The folder need not exist: directory_iterator would throw on a missing one, and a test
        // that expects no file has to get an empty list instead. The order of the entries is
        // unspecified.
        if (std::filesystem::exists(folder())) {
            for (const auto& entry : std::filesystem::directory_iterator(folder())) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    // Nothing in the fixture creates these two levels, so a test that finds a file here also shows
    // that the recorder makes its own folders.
    std::filesystem::path folder() const { return home.root() / "deep" / "Tracks"; }

    // Declared before the recorder, whose path function reads it: members are built in this order
    // and destroyed in reverse.
    TestHome home;
    TrackRecorder recorder{[this] { return platform::from_utf8(folder().string()); }};
};

TEST_F(TrackRecorderTest, RecordsNothingWhileOff) {
    gps_state().commitFix(position_fix(55.0f, 37.0f, k_may_first));
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(recorder.current_track().empty());
}

TEST_F(TrackRecorderTest, EveryFixWithAPositionIsAPointAndALostPositionASegment) {
    recorder.set_recording(true);
    // The first fix has no position and starts nothing. The next two are one segment, the two
    // without a position make a single break, and the last two are the second segment: 4 points in
    // 2 segments.
    const GpsFix fixes[] = {
        no_position_fix(k_may_first + 1 * k_second),
        position_fix(55.0f, 37.0f, k_may_first + 2 * k_second),
        position_fix(55.001f, 37.0f, k_may_first + 3 * k_second),
        no_position_fix(k_may_first + 4 * k_second),
        no_position_fix(k_may_first + 5 * k_second),
        position_fix(55.002f, 37.0f, k_may_first + 6 * k_second),
        position_fix(55.003f, 37.0f, k_may_first + 7 * k_second),
    };
    for (const GpsFix& fix : fixes) {
        gps_state().commitFix(fix);
    }
    const std::vector<std::filesystem::path> made = files();
    // Losing the position splits the track inside its file; it does not start another file.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(platform::from_utf8(made[0].string()), recorder.current_path());
    // "YYYY-MM-DD_HH-MM-SS.gpx"
    const std::string name = made[0].filename().string();
    // 10 characters of date, the underscore at index 10, 8 of time and 4 of extension make 23, so
    // the extension begins at 19.
    ASSERT_EQ(name.size(), 23u) << name;
    EXPECT_EQ(name.substr(10, 1), "_");
    EXPECT_EQ(name.substr(19), ".gpx");

    // Recording is still on here, so this reads the file while the recorder is working on it.
    const TrackContents contents = read_track(made[0].string());
    EXPECT_TRUE(contents.valid);
    EXPECT_EQ(contents.points, 4);
    EXPECT_EQ(contents.segments, 2);
    // A vertex holds longitude first, then latitude, then whether it begins a segment, which is
    // true for the first point and for the one after the break.
    const std::vector<TrackVertex> expected = {
        {37.0f, 55.0f, true},
        {37.0f, 55.001f, false},
        {37.0f, 55.002f, true},
        {37.0f, 55.003f, false},
    };
    EXPECT_EQ(recorder.current_track(), expected);
}

TEST_F(TrackRecorderTest, SwitchedOffTheFileIsClosedAndOnAgainANewOneStarts) {
    recorder.set_recording(true);
    gps_state().commitFix(position_fix(55.0f, 37.0f, k_may_first));
    ASSERT_EQ(files().size(), 1u);
    recorder.set_recording(false);
    EXPECT_TRUE(recorder.current_track().empty());
    EXPECT_TRUE(recorder.current_path().empty());
    // With the switch off this fix must leave no trace; the count of one point per file below
    // would show it if it did.
    gps_state().commitFix(position_fix(55.1f, 37.0f, k_may_first + k_second));
    EXPECT_EQ(files().size(), 1u);
    recorder.set_recording(true);
    gps_state().commitFix(position_fix(55.2f, 37.0f, k_may_first + 2 * k_second));
    const std::vector<std::filesystem::path> made = files();
    ASSERT_EQ(made.size(), 2u);
    // The first file was closed by the switch and the second is still being recorded, yet both
    // have to read as complete documents.
    for (const auto& file : made) {
        const TrackContents contents = read_track(file.string());
        EXPECT_TRUE(contents.valid) << file;
        EXPECT_EQ(contents.points, 1) << file;
    }
    // Recording was on until now, so only finish() can be what keeps the next fix from starting a
    // third file.
    recorder.finish();
    gps_state().commitFix(position_fix(55.3f, 37.0f, k_may_first + 3 * k_second));
    EXPECT_EQ(files().size(), 2u) << "the run is over";
}

TEST_F(TrackRecorderTest, TheSettingSwitchesTheRecorder) {
    EXPECT_FALSE(record_track_setting());
    // Works on the recorder of the whole program, track_recorder(), not on the fixture's own.
    // Setting the option has to do two things, store it and switch that recorder.
    set_record_track(true);
    EXPECT_TRUE(settings::get_bool(u"RecordTrack", false));
    EXPECT_TRUE(track_recorder().recording());
    set_record_track(false);
    EXPECT_FALSE(track_recorder().recording());
    // Written straight to the settings, the value does not pass through set_record_track();
    // load_record_track() is what carries it to the recorder, as at a start of the program.
    settings::set_bool(u"RecordTrack", true);
    load_record_track();
    EXPECT_TRUE(track_recorder().recording());
    // This recorder lives on after the test, so it is stopped here rather than left recording for
    // the tests that follow.
    track_recorder().finish();
}

TEST_F(TrackRecorderTest, ATrackKilledWhileRecordingStillOpensWithItsPoints) {
    // The two processes share no memory after the fork, so the child reports through the existence
    // of this file.
    const std::filesystem::path ready = home.root() / "ready";
    // The child gets a copy of the fixture with the same folder path. Its recorder writes there
    // while the parent's own recorder stays off.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        recorder.set_recording(true);
        for (int i = 0;; ++i) {
            // Points go to the recorder directly, and only the first is flagged as the start of a
            // segment, which gives the single segment checked below.
            recorder.track_on_fix(position_fix(55.0f + static_cast<float>(i % 1000) * 1e-4f, 37.0f,
                                               k_may_first + i * k_second),
                                  i == 0);
            // Killed between two points, its file still open: a kill inside
            // a write that crosses a page of the file can cut that write
            // short, which no rewriting in place can rule out.
            if (i == 200) {
                // Made only after point 200 has been handed over, so once the parent sees the
                // file, points 0 to 200 are recorded. The child then sleeps and never returns into
                // the test runner.
                std::ofstream(ready.string()) << "go";
                for (;;) {
                    ::pause();
                }
            }
        }
    }
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(ready); }, std::chrono::seconds(20)));
    ::kill(child, SIGKILL);
    // Reaping the child ensures that it is gone before its file is read, and the status shows that
    // the signal ended it and not an ordinary exit.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::filesystem::path> made = files();
    ASSERT_EQ(made.size(), 1u);
    const TrackContents contents = read_track(made[0].string());
    EXPECT_TRUE(contents.valid) << file_text(made[0].string()).substr(0, 2000);
    // i runs from 0 to 200 inclusive, which is 201 points.
    EXPECT_EQ(contents.points, 201);
    EXPECT_EQ(contents.segments, 1);
}

}  // namespace
}  // namespace tarvo::gps::test
