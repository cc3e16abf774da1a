// A receiver that gpsd owns, end to end with Debian's own gpsd: a real
// receiver's log is replayed into a pseudo-terminal, gpsd reads it, and a
// COM number bound to gpsd://127.0.0.1:PORT is searched like any port. When
// gpsd stops, the receiver is lost and the search goes on; when it starts
// again, the receiver is found again. Skipped only where gpsd is missing.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gps/gps_state.h"
#include "gps/port_scanner.h"
#include "gps_test_support.h"
#include "gpsd_peer.h"
#include "platform/format.h"
#include "platform/text.h"
#include "skipping_clock.h"

namespace tarvo::gps {
namespace {

using test::wait_for;

using namespace std::chrono_literals;

constexpr int k_com = 7;

class GpsdReceiverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::gpsd_installed()) {
            GTEST_SKIP() << test::k_gpsd << " is missing: install the Debian package gpsd";
        }
        ASSERT_TRUE(replay.start(std::string(TARVO_PROGRAM_DIR) + "/tarvo-nmea",
                                 std::string(TARVO_TEST_DATA) + "/nmea/bu353s4.log"));
        gpsd = std::make_unique<test::Gpsd>(replay.device(), (home.root() / "gpsd.txt").string());
        ASSERT_TRUE(gpsd->start()) << "gpsd did not come up; see its output in the test folder";
        for (int com = 1; com <= k_max_readers; ++com) {
            ::unsetenv(("TARVO_COM" + std::to_string(com)).c_str());
            settings::set_bool(platform::format(u"Enable_COM%d", com), com == k_com);
        }
        binding = "gpsd://127.0.0.1:" + std::to_string(gpsd->port());
        ::setenv(("TARVO_COM" + std::to_string(k_com)).c_str(), binding.c_str(), 1);
        settings::set_bool(u"LogCOMPorts", true);
        set_device_watch_folder(home.root().string());
        set_scan_clock(&clock);
    }
    void TearDown() override {
        stopScanning();
        set_scan_clock(nullptr);
        set_device_watch_folder("/dev");
        ::unsetenv(("TARVO_COM" + std::to_string(k_com)).c_str());
    }

    static std::string status() { return platform::to_utf8(gps_state().statusText()); }

    bool log_has(const std::string& text) const { return home.log_has(text); }
    int log_count(const std::string& text) const { return home.log_count(text); }

    // A fix of the log reached the GPS state after `since` (a start tick).
    static bool fresh_fix_since(std::uint32_t since) {
        const GpsFix fix = gps_state().snapshot();
        return fix.has(Position | Time) && static_cast<std::int32_t>(fix.startTick - since) > 0;
    }

    static void expect_log_position() {
        const GpsFix fix = gps_state().snapshot();
        EXPECT_NEAR(fix.latitude, -37.7848, 2e-3);
        EXPECT_NEAR(fix.longitude, 175.3149, 2e-3);
    }

    test::TestHome home;
    test::SkippingClock clock;
    test::Replay replay;
    std::unique_ptr<test::Gpsd> gpsd;
    std::string binding;
};

TEST_F(GpsdReceiverTest, PositionsReachTheGpsStateThroughGpsd) {
    const std::uint32_t start = clock.now();
    startScanning();
    ASSERT_TRUE(wait_for([] { return status() == "NMEA-0183 через COM7"; }, 10s)) << status();
    ASSERT_TRUE(wait_for([&] { return fresh_fix_since(start); }, 5s));
    expect_log_position();
    // The receiver log shows the sentences as they came, and none of gpsd's
    // own reports.
    EXPECT_TRUE(log_has("> COM7: open\r\n"));
    EXPECT_TRUE(log_has("COM7 received "));
    EXPECT_TRUE(log_has("$GPRMC,"));
    EXPECT_FALSE(log_has("\"class\""));
}

TEST_F(GpsdReceiverTest, GpsdStoppedIsNoticedAndStartedAgainIsFoundAgain) {
    startScanning();
    ASSERT_TRUE(wait_for([] { return status() == "NMEA-0183 через COM7"; }, 10s)) << status();

    gpsd->stop();
    // The connection closes with gpsd: lost at once, not after 5 s.
    ASSERT_TRUE(wait_for([] { return status() == "Не обнаружено данных."; }, 2s)) << status();
    // The search goes on while nobody answers.
    ASSERT_TRUE(clock.skip_until([] { return status() == "Поиск данных - NMEA-0183..."; }))
        << status();
    ASSERT_TRUE(clock.skip_until([&] { return log_has("> COM7: failed (111)\r\n"); }, 500))
        << home.log_text();
    EXPECT_EQ(status(), "Поиск данных - NMEA-0183...");
    EXPECT_TRUE(isScanning());

    ASSERT_TRUE(gpsd->start());
    const std::uint32_t restarted = clock.now();
    // Asked again when the attempt on the closed connection runs out; from
    // then on the clock runs as it will, gpsd taking its time to read the
    // receiver again.
    ASSERT_TRUE(clock.skip_until([&] { return log_count("> COM7: open\r\n") >= 2; }, 500));
    ASSERT_TRUE(wait_for([] { return status() == "NMEA-0183 через COM7"; }, 10s)) << status();
    ASSERT_TRUE(wait_for([&] { return fresh_fix_since(restarted); }, 5s));
    expect_log_position();
}

// The parse tool reads gpsd's stream as the program does and stops after the
// fixes asked for.
TEST_F(GpsdReceiverTest, ParseToolPrintsTheFirstFixesFromGpsd) {
    test::Child tool;
    ASSERT_TRUE(tool.start(
        {std::string(TARVO_PROGRAM_DIR) + "/tarvo-nmea", "parse", binding, "--fixes", "3"}, "",
        true));
    const std::string output = tool.rest_of_output();
    EXPECT_EQ(tool.wait(), 0) << output;
    std::vector<std::string> fixes;
    std::string summary;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        at = end == std::string::npos ? output.size() : end + 1;
        if (line.starts_with("{\"type\":\"fix\"")) {
            fixes.push_back(line);
        } else if (line.starts_with("{\"type\":\"summary\"")) {
            summary = line;
        }
    }
    ASSERT_EQ(fixes.size(), 3u) << output;
    // The first commit closes the empty epoch before the first sentence;
    // the last carries the log's position.
    EXPECT_NE(fixes.back().find("\"latitude\":-37.78"), std::string::npos) << fixes.back();
    EXPECT_NE(fixes.back().find("\"longitude\":175.31"), std::string::npos) << fixes.back();
    EXPECT_NE(summary.find("\"fixes\":3,"), std::string::npos) << summary;
}

}  // namespace
}  // namespace tarvo::gps
