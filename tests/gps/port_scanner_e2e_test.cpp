// Port discovery end to end: pseudo-terminals bound to COM numbers stand in
// for the receiver's serial port (TARVO_COM<n>), everything else is the real
// thing: reader threads, protocols, parser, GPS state and receiver log.

#include "gps/port_scanner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gps/gps_protocol.h"
#include "gps/gps_state.h"
#include "gps_test_support.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "skipping_clock.h"

namespace tarvo::gps {
namespace {

using test::wait_for;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pseudo-terminal whose far end the test writes, as a receiver would.
class PtyReceiver {
  public:
    PtyReceiver() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            path_ = ::ptsname(master_);
            // Holding the near end keeps the terminal alive between opens.
            keeper_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            termios tio{};
            if (keeper_ >= 0 && ::tcgetattr(keeper_, &tio) == 0) {
                ::cfmakeraw(&tio);
                ::tcsetattr(keeper_, TCSANOW, &tio);
            }
        }
    }
    ~PtyReceiver() {
        stop_talking();
        unplug();
        if (keeper_ >= 0) {
            ::close(keeper_);
        }
    }

    const std::string& path() const { return path_; }
    bool ok() const { return master_ >= 0 && keeper_ >= 0; }

    // An RMC and a GGA sentence every 100 ms, one second of receiver time each.
    void start_talking() {
        talking_ = true;
        writer_ = std::thread([this] {
            for (int second = 0; talking_; ++second) {
                char time[16];
                std::snprintf(time, sizeof time, "%02d%02d%02d", 12, (second / 60) % 60,
                              second % 60);
                const std::string block =
                    test::nmea(std::string("GPRMC,") + time +
                               ",A,6010.000,N,02457.000,E,010.0,090.0,150626,,") +
                    test::nmea(std::string("GPGGA,") + time +
                               ",6010.000,N,02457.000,E,1,07,1.1,20.0,M,18.0,M,,");
                if (::write(master_, block.data(), block.size()) < 0) {
                    break;
                }
                std::this_thread::sleep_for(100ms);
            }
        });
    }
    void stop_talking() {
        talking_ = false;
        if (writer_.joinable()) {
            writer_.join();
        }
    }
    // The receiver is pulled out: its end of the line goes away.
    void unplug() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

  private:
    int master_ = -1;
    int keeper_ = -1;
    std::string path_;
    std::atomic<bool> talking_{false};
    std::thread writer_;
};

// A protocol whose handler fails: for the reader thread's guard. Disabled
// unless a test switches it on.
class FaultyProtocol final : public GpsProtocol {
  public:
    void open() override { throw std::runtime_error("boom"); }
    void close() override {}
    FeedResult feed(const std::uint8_t*, std::size_t) override { return FeedResult::waiting; }
};
std::unique_ptr<GpsProtocol> make_faulty(TickSource) {
    return std::make_unique<FaultyProtocol>();
}
ProtocolType faulty_entry;
const bool faulty_registered =
    (registerProtocol(faulty_entry, &make_faulty, u"faulty", 2241, false), true);

// What the tray icon and the main window would have been told.
struct Observer : ReceiverStatusIcon, GpsNoticeSink {
    void showNoConnection() override { record(-1); }
    void showSatellitesUsed(int count) override { record(count); }
    void post_notice(GpsNotice kind) override {
        if (kind == GpsNotice::fix) {
            ++fix_notices;
        }
        gps_state().notice_handled(kind);
    }
    void record(int v) {
        const std::lock_guard<std::mutex> hold(mutex);
        icon.push_back(v);
    }
    std::vector<int> icon_calls() {
        const std::lock_guard<std::mutex> hold(mutex);
        return icon;
    }
    std::mutex mutex;
    std::vector<int> icon;  // -1: no connection, else satellites used
    std::atomic<int> fix_notices{0};
};

class PortScannerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gps_state().set_status_icon(&observer);
        gps_state().set_notice_sink(&observer);
        for (int com = 1; com <= k_max_readers; ++com) {
            ::unsetenv(("TARVO_COM" + std::to_string(com)).c_str());
            settings::set_bool(platform::format(u"Enable_COM%d", com), false);
        }
        settings::set_bool(u"LogCOMPorts", true);
        set_device_watch_folder(home.root().string());
        set_scan_clock(&clock);
    }
    void TearDown() override {
        stopScanning();
        set_scan_clock(nullptr);
        gps_state().set_status_icon(nullptr);
        gps_state().set_notice_sink(nullptr);
        for (int com = 1; com <= k_max_readers; ++com) {
            ::unsetenv(("TARVO_COM" + std::to_string(com)).c_str());
        }
        set_device_watch_folder("/dev");
    }

    void bind(int com, const std::string& path) {
        ::setenv(("TARVO_COM" + std::to_string(com)).c_str(), path.c_str(), 1);
        settings::set_bool(platform::format(u"Enable_COM%d", com), true);
    }

    static std::string status() { return platform::to_utf8(gps_state().statusText()); }

    bool log_has(const std::string& text) const { return home.log_has(text); }
    int log_count(const std::string& text) const { return home.log_count(text); }

    test::TestHome home;
    Observer observer;
    test::SkippingClock clock;
};

TEST_F(PortScannerTest, ReceiverOnCom1WinsAndSilentCom4Closes) {
    PtyReceiver receiver, silent;
    ASSERT_TRUE(receiver.ok() && silent.ok());
    bind(1, receiver.path());
    bind(4, silent.path());
    receiver.start_talking();
    startScanning();
    EXPECT_TRUE(isScanning());

    ASSERT_TRUE(wait_for([] { return status() == "NMEA-0183 через COM1"; }, 5s)) << status();
    EXPECT_TRUE(wait_for([&] { return log_has("> COM4: closed\r\n"); }, 2s)) << home.log_text();
    EXPECT_FALSE(log_has("> COM1: closed"));
    EXPECT_TRUE(wait_for([] { return gps_state().snapshot().has(Position | Time | Speed); }, 2s));
    const GpsFix fix = gps_state().snapshot();
    EXPECT_FLOAT_EQ(fix.latitude, 60.166667f);
    EXPECT_FLOAT_EQ(fix.speed, 18.52f);
    EXPECT_TRUE(log_has("COM1 received "));
    EXPECT_GT(observer.fix_notices.load(), 0);
    // Found with no satellites, then the 7 used of every fix (the icon
    // itself shows a change only once).
    const std::vector<int> icon = observer.icon_calls();
    ASSERT_GE(icon.size(), 2u);
    EXPECT_EQ(icon.front(), 0);
    EXPECT_EQ(icon.back(), 7);
    EXPECT_EQ(std::count(icon.begin(), icon.end(), -1), 0);

    stopScanning();
    EXPECT_FALSE(isScanning());
    EXPECT_EQ(status(), "Нет соединения с GPS-приёмником.");
    EXPECT_TRUE(log_has("> COM1: closed\r\n"));
}

TEST_F(PortScannerTest, SilentReceiverIsLostAfterFiveSecondsAndOnlyItsPortIsSearched) {
    PtyReceiver receiver, silent;
    ASSERT_TRUE(receiver.ok() && silent.ok());
    bind(1, receiver.path());
    bind(4, silent.path());
    receiver.start_talking();
    startScanning();
    ASSERT_TRUE(wait_for([] { return status() == "NMEA-0183 через COM1"; }, 5s)) << status();
    ASSERT_TRUE(wait_for([&] { return log_has("> COM4: closed\r\n"); }, 2s));

    receiver.stop_talking();  // the line stays, nothing comes
    // Four seconds of silence are not yet a loss; a little over five are.
    clock.skip(4000);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(status(), "NMEA-0183 через COM1");
    clock.skip(1100);
    ASSERT_TRUE(wait_for([] { return status() == "Не обнаружено данных."; }, 2s)) << status();
    EXPECT_EQ(observer.icon_calls().back(), -1);

    // After the pause the same port is searched again, and only that one.
    ASSERT_TRUE(clock.skip_until([] { return status() == "Поиск данных - NMEA-0183..."; }))
        << status();
    const std::string log = home.log_text();
    EXPECT_NE(log.find("No position info reported."), std::string::npos);
    const auto first_com4_open = log.find("> COM4: open");
    ASSERT_NE(first_com4_open, std::string::npos);
    EXPECT_EQ(log.find("> COM4: open", first_com4_open + 1), std::string::npos);
    EXPECT_TRUE(isScanning());
}

// A receiver bound by a link in a folder of its own (as udev's
// /dev/serial/by-id): unplugged, the link, its folder and the device go; the
// watch notices at once. Plugged back, a new device stands behind a new link
// and the same reader opens it without the search being restarted.
TEST_F(PortScannerTest, ReceiverBehindALinkThatGoesAndComesBackIsFoundAgain) {
    const std::filesystem::path folder = home.root() / "serial" / "by-id";
    const std::filesystem::path link = folder / "usb-Receiver-if00";
    auto receiver = std::make_unique<PtyReceiver>();
    ASSERT_TRUE(receiver->ok());
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(receiver->path(), link);
    bind(5, link.string());
    receiver->start_talking();
    startScanning();
    ASSERT_TRUE(wait_for([] { return status() == "NMEA-0183 через COM5"; }, 5s)) << status();

    receiver.reset();  // the device, its link and their folder go
    std::filesystem::remove_all(home.root() / "serial");
    // Noticed at once by the reader (its handle hung up) and by the watch
    // (it looks every 2 s), not after 5 s of silence.
    ASSERT_TRUE(clock.skip_until([] { return status() == "Не обнаружено данных."; }, 200, 12))
        << status();
    EXPECT_TRUE(clock.skip_until([&] { return log_has("> detached COM5:\r\n"); }, 200, 12));

    receiver = std::make_unique<PtyReceiver>();
    ASSERT_TRUE(receiver->ok());
    receiver->start_talking();
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(receiver->path(), link);
    ASSERT_TRUE(clock.skip_until([] { return status() == "NMEA-0183 через COM5"; }, 500))
        << status();
    EXPECT_TRUE(log_has("> attached COM5:\r\n"));
    // One reader all along: opened at the start and again for the new device.
    EXPECT_EQ(log_count("> COM5: open\r\n"), 2) << home.log_text();
    EXPECT_EQ(log_count("> COM5: closed\r\n"), 1);
    EXPECT_TRUE(isScanning());
}

TEST_F(PortScannerTest, AllProtocolsDisabled) {
    PtyReceiver receiver;
    ASSERT_TRUE(receiver.ok());
    bind(1, receiver.path());
    settings::set_bool(u"Enable_Protocol_nmea", false);
    receiver.start_talking();
    startScanning();
    EXPECT_TRUE(wait_for([] { return status() == "Все протоколы отключены."; }, 3s)) << status();
    // Retried every second, and still nothing to try.
    const int shown = log_count("STATUS: Все протоколы отключены.");
    ASSERT_TRUE(clock.skip_until(
        [&] { return log_count("STATUS: Все протоколы отключены.") >= shown + 2; }, 500));
    EXPECT_EQ(status(), "Все протоколы отключены.");
    EXPECT_FALSE(log_has("Поиск данных"));
}

TEST_F(PortScannerTest, NineThousandSixHundredIsTriedFirstWhenEnabled) {
    PtyReceiver receiver;
    ASSERT_TRUE(receiver.ok());
    bind(1, receiver.path());
    settings::set_bool(u"Enable_Protocol_nmea9600", true);
    receiver.start_talking();
    startScanning();
    ASSERT_TRUE(wait_for([] { return status() == "NMEA-0183 (9600 bps) через COM1"; }, 5s))
        << status();
    const std::string log = home.log_text();
    const auto first_search = log.find("STATUS: Поиск данных");
    ASSERT_NE(first_search, std::string::npos);
    EXPECT_EQ(log.find("STATUS: Поиск данных - NMEA-0183 (9600 bps)..."), first_search);
}

TEST_F(PortScannerTest, ByDefaultNoHandlerAt9600IsCreated) {
    PtyReceiver silent;
    ASSERT_TRUE(silent.ok());
    bind(1, silent.path());
    startScanning();
    // One whole pass over the list: the 4800 attempt gives up after 5 s.
    ASSERT_TRUE(wait_for([&] { return log_has("STATUS: Поиск данных"); }, 2s));
    ASSERT_TRUE(clock.skip_until([&] { return log_has("No position info reported."); }, 500));
    ASSERT_TRUE(wait_for(
        [&] {
            const std::string log = home.log_text();
            const auto first = log.find("STATUS: Поиск данных - NMEA-0183...");
            return first != std::string::npos &&
                   log.find("STATUS: Поиск данных - NMEA-0183...", first + 1) != std::string::npos;
        },
        2s));
    EXPECT_FALSE(log_has("9600"));
}

TEST_F(PortScannerTest, StopEndsSearchingReadersAtOnce) {
    PtyReceiver a, b;
    ASSERT_TRUE(a.ok() && b.ok());
    bind(1, a.path());
    bind(4, b.path());
    startScanning();
    ASSERT_TRUE(wait_for([&] { return log_has("> COM4: open") && log_has("> COM1: open"); }, 2s));
    std::this_thread::sleep_for(200ms);
    const auto before = Clock::now();
    stopScanning();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    // Each reader polls its events every 20 ms; far below the 2 s a stop waits.
    EXPECT_LT(took.count(), 500);
    RecordProperty("stop_ms", static_cast<int>(took.count()));
    EXPECT_TRUE(log_has("> COM1: closed\r\n"));
    EXPECT_TRUE(log_has("> COM4: closed\r\n"));
}

TEST_F(PortScannerTest, PortThatAppearsLaterGetsAReader) {
    PtyReceiver receiver;
    ASSERT_TRUE(receiver.ok());
    const std::string node = (home.root() / "ttyUSB9").string();
    bind(5, node);  // nothing there yet
    startScanning();
    ASSERT_TRUE(wait_for([] { return status() == "Не удалось открыть ни одного COM-порта."; }, 3s))
        << status();
    EXPECT_TRUE(log_has("> COM5: failed (2)"));

    receiver.start_talking();
    std::filesystem::create_symlink(receiver.path(), node);
    // The watch looks every 2 s.
    EXPECT_TRUE(clock.skip_until([] { return status() == "NMEA-0183 через COM5"; }, 500))
        << status();
    EXPECT_TRUE(log_has("> attached COM5:\r\n"));
}

// Readers of missing ports end at once, often while the next ones are still
// being started and the finished ones reaped: none may be dropped unjoined.
TEST_F(PortScannerTest, ReadersEndingWhileOthersStartAreReapedSafely) {
    settings::set_bool(u"LogCOMPorts", false);
    for (int com = 1; com <= k_max_readers; ++com) {
        bind(com, (home.root() / ("missing" + std::to_string(com))).string());
    }
    for (int round = 0; round < 300; ++round) {
        startScanning();
        stopScanning();
    }
    EXPECT_FALSE(isScanning());
}

// The readers of missing ports end at once, often before the reader of the
// last port has begun: the count of running readers must already hold it,
// or "no port could be opened" flashes up at every start.
TEST_F(PortScannerTest, NoPortOpenedIsNotShownWhileAPortIsStillStarting) {
    PtyReceiver receiver;
    ASSERT_TRUE(receiver.ok());
    for (int com = 1; com < k_max_readers; ++com) {
        bind(com, (home.root() / ("missing" + std::to_string(com))).string());
    }
    bind(k_max_readers, receiver.path());
    for (int round = 0; round < 30; ++round) {
        startScanning();
        ASSERT_TRUE(wait_for([&] { return log_count("> COM19: open") > round; }, 2s));
        stopScanning();
    }
    EXPECT_FALSE(log_has("STATUS: Не удалось открыть ни одного COM-порта.")) << home.log_text();
}

TEST_F(PortScannerTest, FaultInAReaderIsReportedAndTheOthersGoOn) {
    ASSERT_TRUE(faulty_registered);
    PtyReceiver faulty_port;
    ASSERT_TRUE(faulty_port.ok());
    bind(2, faulty_port.path());
    settings::set_bool(u"Enable_Protocol_nmea", false);
    settings::set_bool(u"Enable_Protocol_faulty", true);
    std::mutex mutex;
    std::vector<std::u16string> messages;
    const platform::MessageHandler previous =
        platform::set_message_handler([&](platform::MessageKind kind, std::u16string_view text) {
            const std::lock_guard<std::mutex> hold(mutex);
            EXPECT_EQ(kind, platform::MessageKind::error);
            messages.emplace_back(text);
            return false;
        });
    startScanning();
    EXPECT_TRUE(wait_for(
        [&] {
            const std::lock_guard<std::mutex> hold(mutex);
            return !messages.empty();
        },
        3s));
    EXPECT_TRUE(wait_for(
        [&] {
            const auto icon = observer.icon_calls();
            return !icon.empty() && icon.back() == -1;
        },
        2s));
    {
        const std::lock_guard<std::mutex> hold(mutex);
        ASSERT_EQ(messages.size(), 1u);
        // The reader guard's report: the exception's text and the build.
        EXPECT_EQ(platform::to_utf8(messages[0]),
                  "Программный сбой при обработке данных из COM2.\n\nboom.\n(Build 25.5)");
    }
    platform::set_message_handler(previous);
}

TEST_F(PortScannerTest, BluetoothPortIsStoredDisabledAndNotOpened) {
    PtyReceiver bluetooth;
    ASSERT_TRUE(bluetooth.ok());
    ::setenv("TARVO_COM6", bluetooth.path().c_str(), 1);
    settings::reset_all();  // no "Enable_COM6" yet
    settings::set_bool(u"LogCOMPorts", true);
    const platform::RegistryKey drivers =
        platform::RegistryKey::create(platform::Hive::current_user, u"Test\\Drivers\\BuiltIn");
    const platform::RegistryKey port = drivers.create_subkey(u"BluetoothPort");
    port.set_string(u"Prefix", u"COM");
    port.set_dword(u"Index", 6);
    port.set_string(u"Dll", u"btceif.dll");
    EXPECT_FALSE(isPortEnabled(6, drivers));
    EXPECT_EQ(settings::get_dword(u"Enable_COM6", 77), 0u);

    for (int com = 1; com <= k_max_readers; ++com) {
        if (com != 6) {
            settings::set_bool(platform::format(u"Enable_COM%d", com), false);
        }
    }
    bluetooth.start_talking();
    startScanning();
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(log_has("COM6: open"));
    EXPECT_NE(status(), "NMEA-0183 через COM6");
}

// The replay tool's terminal is a receiver like any other.
TEST_F(PortScannerTest, ReplayedLogIsFound) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string tool = std::string(TARVO_PROGRAM_DIR) + "/tarvo-nmea";
    const std::string log = std::string(TARVO_TEST_DATA) + "/nmea/nd-1005.log";
    const char* argv[] = {tool.c_str(), "replay", log.c_str(), "--baud", "9600", "--loop", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(
        ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string device;
    for (char c; ::read(out[0], &c, 1) == 1 && c != '\n';) {
        device += c;
    }
    ::close(out[0]);
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;

    bind(3, device);
    startScanning();
    EXPECT_TRUE(wait_for([] { return status() == "NMEA-0183 через COM3"; }, 5s)) << status();
    EXPECT_TRUE(wait_for([] { return gps_state().snapshot().has(Position | Time); }, 4s));
    EXPECT_NEAR(gps_state().snapshot().latitude, 57.1634, 1e-3);
    stopScanning();
    ::kill(pid, SIGTERM);
    int ignored = 0;
    ::waitpid(pid, &ignored, 0);
}

TEST_F(PortScannerTest, MenuCommandTogglesScanning) {
    settings::set_bool(u"ScanCOMPorts", true);
    start_receiver();
    EXPECT_TRUE(isScanning());
    toggle_scanning();
    EXPECT_FALSE(isScanning());
    EXPECT_FALSE(settings::get_bool(u"ScanCOMPorts", true));
    toggle_scanning();
    EXPECT_TRUE(isScanning());
    EXPECT_TRUE(settings::get_bool(u"ScanCOMPorts", false));
}

}  // namespace
}  // namespace tarvo::gps
