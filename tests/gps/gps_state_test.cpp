/*
 * Checks GpsState, which takes in fixes, satellites, live positions, status text and checksum
 * failures and gives them back on request. Changes are passed on to a notice sink, a status icon
 * and a gauge feed; the fixture attaches a recorder to each, so tests can compare the exact calls.
 * A notice carries only its kind, so whoever receives one has to fetch the data from the state.
 * The recorders take no lock, as the tests here run on one thread except for the checksum count.
 */
#include "gps/gps_state.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "gps/nmea_parser.h"
#include "gps_test_support.h"

namespace tarvo::gps {
namespace {

struct RecordingSink : GpsNoticeSink {
    std::vector<GpsNotice> posted;
    void post_notice(GpsNotice kind) override { posted.push_back(kind); }
};

struct RecordingIcon : ReceiverStatusIcon {
    std::vector<int> calls;  // -1 for "no connection"
    void showNoConnection() override { calls.push_back(-1); }
    void showSatellitesUsed(int count) override { calls.push_back(count); }
};

struct RecordingGauges : GaugeFeed {
    std::vector<GpsFix> fixes;
    int lost = 0;
    void gauges_on_fix(const GpsFix& snapshot) override { fixes.push_back(snapshot); }
    void gauges_on_position_lost() override { ++lost; }
};

class GpsStateTest : public ::testing::Test {
  protected:
    GpsStateTest() {
        state.set_notice_sink(&sink);
        state.set_status_icon(&icon);
        state.set_gauge_feed(&gauges);
    }

    test::TestHome home;
    GpsState state;
    RecordingSink sink;
    RecordingIcon icon;
    RecordingGauges gauges;
};

// satellitesUsed is filled in whatever the flags say, so a test can tell whether the flag or the
// number decides.
GpsFix fix_with(std::uint32_t flags, int satellites = 7) {
    GpsFix fix;
    fix.flags = flags;
    fix.latitude = 60.0f;
    fix.longitude = 25.0f;
    fix.satellitesUsed = satellites;
    return fix;
}

TEST_F(GpsStateTest, NoticesCoalesceUntilTheWindowHandlesThem) {
    for (int i = 0; i < 10; ++i) {
        // The first commit posts; the other nine find their notice still pending and post nothing.
        state.commitFix(fix_with(Position | SatellitesUsed));
    }
    EXPECT_EQ(sink.posted, std::vector<GpsNotice>{GpsNotice::fix});
    state.notice_handled(GpsNotice::fix);
    state.commitFix(fix_with(Position));
    state.setLivePosition(1, 2, 3);
    state.setLivePosition(4, 5, 6);
    state.endSatellites();
    state.store_status(u"a");
    EXPECT_EQ(sink.posted,
              (std::vector<GpsNotice>{GpsNotice::fix, GpsNotice::fix, GpsNotice::live_position,
                                      GpsNotice::satellites, GpsNotice::status}));
    EXPECT_EQ(static_cast<int>(GpsNotice::satellites), 1027);
    const LivePosition live = state.getLivePosition();
    EXPECT_EQ(live.longitude, 4.0f);
    EXPECT_EQ(live.course, 6.0f);
}

TEST_F(GpsStateTest, ChecksumFailuresOfEveryReaderAreCountedUntilReset) {
    std::string bad = test::nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    // The sentence ends in "\r\n", so this digit is third from the end; the sum here is 47, and
    // flipping the lowest bit makes it 46.
    bad[bad.size() - 3] ^= 1;  // the checksum's last digit
    constexpr int k_readers = 4;
    constexpr int k_sentences = 500;
    std::vector<std::thread> readers;
    for (int r = 0; r < k_readers; ++r) {
        readers.emplace_back([this, &bad] {
            NmeaParser parser(state);
            parser.reset();
            for (int i = 0; i < k_sentences; ++i) {
                parser.feed(test::bytes_of(bad), bad.size());
            }
            // A sentence is parsed once the next '$' shows where it ends.
            const std::string next = "$";
            parser.feed(test::bytes_of(next), next.size());
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    // 4 readers with 500 sentences each must give exactly 2000, so no increment may be lost
    // between threads.
    EXPECT_EQ(state.checksumErrors(), static_cast<std::uint32_t>(k_readers * k_sentences));
    EXPECT_EQ(state.snapshot().flags, 0u);
    state.reset_checksum_errors();
    EXPECT_EQ(state.checksumErrors(), 0u);
    state.checksum_failed();
    EXPECT_EQ(state.checksumErrors(), 1u);
}

TEST_F(GpsStateTest, CommitFeedsGaugesAndIcon) {
    state.commitFix(fix_with(Position | SatellitesUsed, 7));
    state.commitFix(fix_with(Position, 7));  // no satellites flag: 0 used
    ASSERT_EQ(gauges.fixes.size(), 2u);
    EXPECT_EQ(gauges.fixes[0].latitude, 60.0f);
    EXPECT_EQ(icon.calls, (std::vector<int>{7, 0}));
    EXPECT_EQ(state.snapshot().flags, Position);
    state.positionLost();
    EXPECT_EQ(gauges.lost, 1);
    EXPECT_EQ(state.snapshot().flags, Position);  // the stored fix stays
}

TEST_F(GpsStateTest, SatelliteListHoldsTheAnnouncedCount) {
    state.beginSatellites(3);
    state.addSatellite({5, 10, 20, 30});
    // The count is the announced 3 although one satellite has arrived; missing entries and indexes
    // out of range read as a default SatelliteInfo.
    EXPECT_EQ(state.satelliteCount(), 3);
    EXPECT_EQ(state.satellite(0), (SatelliteInfo{5, 10, 20, 30}));
    EXPECT_EQ(state.satellite(1), SatelliteInfo{});  // not received yet
    EXPECT_EQ(state.satellite(5), SatelliteInfo{});
    EXPECT_EQ(state.satellite(-1), SatelliteInfo{});
    // Slot 0 is taken, so i = 0 fills slot 1 and i = 1 fills slot 2; the list is then full and the
    // last three are dropped.
    for (int i = 0; i < 5; ++i) {
        state.addSatellite({i, 0, 0, 0});
    }
    EXPECT_EQ(state.satellite(2), (SatelliteInfo{1, 0, 0, 0}));  // surplus dropped

    state.beginSatellites(1000000);  // noise cannot size the list
    EXPECT_EQ(state.satelliteCount(), GpsState::k_max_satellites);
    state.beginSatellites(-4);
    EXPECT_EQ(state.satelliteCount(), 0);
}

// The sky of several satellite systems arrives as one list and is read as one.
TEST_F(GpsStateTest, AWholeSatelliteListIsStoredAndCopiedInOnePiece) {
    state.beginSatellites(2);
    state.addSatellite({1, 2, 3, 4});
    const SatelliteInfo sky[] = {{5, 10, 20, 30}, {70, 11, 21, 31}, {305, 12, 22, 32}};
    // Replaces the list begun above, of which one of two entries had arrived. The single notice
    // below is from this call: starting and adding post none.
    state.set_satellites(sky, 3);
    EXPECT_EQ(sink.posted, std::vector<GpsNotice>{GpsNotice::satellites});
    EXPECT_EQ(state.satelliteCount(), 3);
    EXPECT_EQ(state.satellite(2), (SatelliteInfo{305, 12, 22, 32}));
    SatelliteInfo copy[4] = {};
    EXPECT_EQ(state.copy_satellites(copy, 4), 3);
    EXPECT_EQ(copy[1], (SatelliteInfo{70, 11, 21, 31}));
    // The second argument is the room in the target: 2 of the 3 entries are copied and 2 is
    // returned, while a negative room copies nothing.
    EXPECT_EQ(state.copy_satellites(copy, 2), 2);
    EXPECT_EQ(state.copy_satellites(copy, -1), 0);
    state.addSatellite({9, 9, 9, 9});
    EXPECT_EQ(state.satelliteCount(), 3) << "a full list takes no more";
}

TEST_F(GpsStateTest, StatusTextIsCutAt128Characters) {
    state.store_status(std::u16string(200, u'я'));
    EXPECT_EQ(state.statusText(), std::u16string(128, u'я'));
    char16_t small[10];
    // The size includes the closing null: 10 leaves room for 9 characters.
    state.getStatus(small, 10);
    EXPECT_EQ(std::u16string(small), std::u16string(9, u'я'));
    char16_t large[300];
    // Even with room for 300, getStatus gives 127 characters and the null, one fewer than the 128
    // that statusText returns.
    state.getStatus(large, 300);
    EXPECT_EQ(std::u16string(large).size(), 127u);
}

TEST_F(GpsStateTest, StatusComesFromTheStringTable) {
    state.setStatus(2119, u"NMEA-0183", 3);
    EXPECT_EQ(state.statusText(), u"NMEA-0183 через COM3");
    state.setStatus(2117);
    EXPECT_EQ(state.statusText(), u"Не обнаружено данных.");
}

TEST_F(GpsStateTest, NewTrackLineWhenAPositionFollowsNone) {
    settings::set_bool(u"LogCOMPorts", true);
    // A line is written when a fix has a position and the one before had none. Nothing precedes
    // the first, and the third has no position, so the first and fourth commits write one.
    state.commitFix(fix_with(Position));             // first after start-up
    state.commitFix(fix_with(Position));             // no line
    state.commitFix(fix_with(Altitude));             // position lost
    state.commitFix(fix_with(Position | Altitude));  // line again
    state.store_status(u"Поиск");
    const std::string log = home.log_text();
    const std::string line = "New track started due to position was lost in previous fix.\r\n";
    std::size_t count = 0;
    for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
    EXPECT_NE(log.find("> STATUS: Поиск\r\n"), std::string::npos);
}

// Numbers just outside the table, 12 and -1, give "Unknown" instead of reading past its ends.
TEST(FixTypeNames, Table) {
    EXPECT_EQ(fixTypeName(0), u"Invalid");
    EXPECT_EQ(fixTypeName(4), u"2D diff");
    EXPECT_EQ(fixTypeName(11), u"Simulation");
    EXPECT_EQ(fixTypeName(12), u"Unknown");
    EXPECT_EQ(fixTypeName(-1), u"Unknown");
}

}  // namespace
}  // namespace tarvo::gps
