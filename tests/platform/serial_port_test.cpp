#include "platform/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_devices.h"
#include "support/temp_folder.h"

namespace tarvo::platform {
namespace {

// A pseudo-terminal whose slave side is bound to a COM number, as a
// receiver on a real port would be.
class PseudoPort {
  public:
    explicit PseudoPort(int com) : com_(com) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        ::grantpt(master_);
        ::unlockpt(master_);
        path_ = ::ptsname(master_);
        ::setenv(variable().c_str(), path_.c_str(), 1);
    }
    ~PseudoPort() {
        ::unsetenv(variable().c_str());
        close_master();
    }

    void send(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string receive(std::size_t n) {
        std::string out(n, '\0');
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::read(master_, out.data() + got, n - got);
            if (r <= 0) {
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        out.resize(got);
        return out;
    }
    void close_master() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }
    const std::string& path() const { return path_; }
    // Locks the terminal's settings named by the bits of `locked` to their
    // values of now; false when the process may not (it needs CAP_SYS_ADMIN).
    bool lock_settings(const termios& locked) {
        return ::ioctl(master_, TIOCSLCKTRMIOS, &locked) == 0;
    }

  private:
    std::string variable() const { return "TARVO_COM" + std::to_string(com_); }
    int com_;
    int master_ = -1;
    std::string path_;
};

// Bytes written into the master arrive at the slave after a short while.
std::size_t wait_for_bytes(SerialPort& port, std::size_t want) {
    std::size_t n = 0;
    for (int i = 0; i < 200 && n < want; ++i) {
        n = port.bytes_waiting().value_or(0);
        if (n < want) {
            sleep_ms(5);
        }
    }
    return n;
}

TEST(SerialPort, ReadsWhatTheReceiverSends) {
    PseudoPort receiver(3);
    SerialPort port = SerialPort::open(3);
    ASSERT_TRUE(port.is_open()) << std::strerror(port.error());
    EXPECT_EQ(port.com(), 3);
    EXPECT_EQ(SerialPort::port_name(3), u"COM3:");

    LineSettings line;
    line.baud = 4800;
    ASSERT_TRUE(port.set_line_settings(line));
    const auto seen = port.line_settings();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->baud, 4800u);
    EXPECT_EQ(seen->data_bits, 8);
    EXPECT_EQ(seen->parity, Parity::none);
    EXPECT_EQ(seen->stop_bits, StopBits::one);
    line.baud = 1234;
    EXPECT_FALSE(port.set_line_settings(line));

    EXPECT_TRUE(port.set_timeouts({100, 10, 10, 10, 10}));
    EXPECT_TRUE(port.set_queue_sizes(4096, 4096));

    const std::string sentence = "$GPGGA,123519,4807.038,N*47\r\n";
    receiver.send(sentence);
    ASSERT_EQ(wait_for_bytes(port, sentence.size()), sentence.size());
    char buf[64] = {};
    const auto n = port.read(buf, sentence.size());
    ASSERT_TRUE(n);
    EXPECT_EQ(std::string(buf, *n), sentence);
    EXPECT_EQ(port.bytes_waiting(), 0u);

    ASSERT_EQ(port.write("PING", 4), 4u);
    EXPECT_EQ(receiver.receive(4), "PING");
}

TEST(SerialPort, ReadStopsAtTheTotalTimeOut) {
    PseudoPort receiver(4);
    SerialPort port = SerialPort::open(4);
    ASSERT_TRUE(port.is_open());
    port.set_timeouts({100, 10, 10, 10, 10});
    receiver.send("ab");
    wait_for_bytes(port, 2);
    char buf[8];
    const std::uint32_t start = tick_count();
    const auto n = port.read(buf, sizeof buf);  // asks for more than there is
    const std::uint32_t took = tick_count() - start;
    EXPECT_EQ(n, 2u);
    EXPECT_GE(took, 80u);    // 10 × 8 + 10 ms at most, or the 100 ms gap
    EXPECT_LT(took, 2000u);  // but never waits for bytes that do not come
}

TEST(SerialPort, PurgeDropsWaitingInput) {
    PseudoPort receiver(5);
    SerialPort port = SerialPort::open(5);
    ASSERT_TRUE(port.is_open());
    receiver.send("stale data");
    ASSERT_EQ(wait_for_bytes(port, 10), 10u);
    EXPECT_TRUE(port.purge());
    EXPECT_EQ(port.bytes_waiting(), 0u);
}

TEST(SerialPort, OneOpenerAtATime) {
    PseudoPort receiver(6);
    SerialPort first = SerialPort::open(6);
    ASSERT_TRUE(first.is_open());
    const SerialPort second = SerialPort::open(6);
    EXPECT_FALSE(second.is_open());
    EXPECT_EQ(second.error(), EBUSY);
    first.close();
    EXPECT_TRUE(SerialPort::open(6).is_open());
}

TEST(SerialPort, UnboundOrMissingPortsFailWithTheirError) {
    ::setenv("TARVO_COM9", "/dev/tarvo-no-such-port", 1);
    const SerialPort missing = SerialPort::open(9);
    EXPECT_FALSE(missing.is_open());
    EXPECT_EQ(missing.error(), ENOENT);
    ::unsetenv("TARVO_COM9");
    EXPECT_EQ(SerialPort::open(0).error(), ENOENT);
    EXPECT_EQ(SerialPort::open(20).error(), ENOENT);
    const SerialPort not_a_tty = SerialPort::open_path("/dev/null");
    EXPECT_FALSE(not_a_tty.is_open());
    EXPECT_EQ(not_a_tty.error(), ENOTTY);
}

// tcsetattr answers success when any of the changes took: a terminal whose
// line discipline stays cooked is not a port, and settings that did not take
// are a failure.
TEST(SerialPort, SettingsThatDoNotTakeAreFailures) {
    PseudoPort cooked(10);
    termios lock{};
    lock.c_lflag = ICANON | ECHO;
    if (!cooked.lock_settings(lock)) {
        GTEST_SKIP() << "locking a terminal's settings needs CAP_SYS_ADMIN";
    }
    const SerialPort refused = SerialPort::open(10);
    EXPECT_FALSE(refused.is_open());
    EXPECT_EQ(refused.error(), EIO);

    PseudoPort fixed_speed(11);
    SerialPort port = SerialPort::open(11);
    ASSERT_TRUE(port.is_open()) << std::strerror(port.error());
    LineSettings line;
    line.baud = 9600;
    ASSERT_TRUE(port.set_line_settings(line));
    lock = {};
    lock.c_cflag = CBAUD;
    ASSERT_TRUE(fixed_speed.lock_settings(lock));
    line.baud = 4800;
    EXPECT_FALSE(port.set_line_settings(line));
    EXPECT_EQ(port.error(), EIO);
    EXPECT_EQ(port.line_settings()->baud, 9600u);
}

TEST(SerialPort, AReceiverThatGoesAwayLeavesNothingWaiting) {
    auto receiver = std::make_unique<PseudoPort>(8);
    SerialPort port = SerialPort::open(8);
    ASSERT_TRUE(port.is_open());
    receiver->close_master();
    EXPECT_EQ(port.bytes_waiting().value_or(0), 0u);
    char buf[4];
    EXPECT_EQ(port.read(buf, sizeof buf).value_or(0), 0u);
}

// A port bound to a link notices its device going and opens whatever the
// link leads to when it is back.
TEST(SerialPort, DeviceThatGoesIsNoticedAndTheLinkOpenedAgain) {
    tarvo::test::TempFolder folder;
    const std::string link = folder.file("receiver");
    auto first = std::make_unique<PseudoPort>(16);
    ::symlink(first->path().c_str(), link.c_str());
    ::setenv("TARVO_COM16", link.c_str(), 1);
    SerialPort port = SerialPort::open(16);
    ASSERT_TRUE(port.is_open()) << std::strerror(port.error());
    EXPECT_FALSE(port.device_gone());

    first.reset();  // unplugged: the other end closes, the link dangles
    EXPECT_TRUE(port.device_gone());
    EXPECT_FALSE(port.reopen());
    EXPECT_EQ(port.error(), ENOENT);

    PseudoPort second(17);
    ::unlink(link.c_str());
    ::symlink(second.path().c_str(), link.c_str());
    ::setenv("TARVO_COM16", link.c_str(), 1);
    ASSERT_TRUE(port.reopen()) << std::strerror(port.error());
    EXPECT_EQ(port.com(), 16);
    EXPECT_FALSE(port.device_gone());
    second.send("$GP");
    EXPECT_EQ(wait_for_bytes(port, 3), 3u);

    // The link turned to another device while the old one stays.
    PseudoPort third(18);
    ::unlink(link.c_str());
    ::symlink(third.path().c_str(), link.c_str());
    EXPECT_TRUE(port.device_gone());
    ::unsetenv("TARVO_COM16");
}

TEST(SerialDevices, FixedRangesAndEnvironmentBindings) {
    EXPECT_EQ(com_device_path(1), "/dev/ttyUSB0");
    EXPECT_EQ(com_device_path(6), "/dev/ttyUSB5");
    EXPECT_EQ(com_device_path(7), "/dev/ttyACM0");
    EXPECT_EQ(com_device_path(11), "/dev/rfcomm0");
    EXPECT_EQ(com_device_path(15), "/dev/ttyS0");
    EXPECT_EQ(com_device_path(19), "/dev/ircomm0");
    EXPECT_EQ(com_device_path(20), "");

    // Binding a number takes it over, and a bound device is never assigned
    // a second number.
    ::setenv("TARVO_COM2", "/dev/ttyUSB0", 1);
    EXPECT_EQ(com_device_path(2), "/dev/ttyUSB0");
    EXPECT_EQ(com_device_path(1), "");
    EXPECT_EQ(com_number_of("/dev/ttyUSB0"), 2);
    ::unsetenv("TARVO_COM2");
    EXPECT_EQ(com_number_of("/dev/ttyACM1"), 8);
    EXPECT_EQ(com_number_of("/dev/tty0"), 0);
}

// Built-in Bluetooth and infrared drivers have keys whether or not a device
// is there; a number the user bound is an ordinary port whatever it names.
TEST(SerialDevices, BluetoothAndInfraredNumbersAreListedEvenWhenAbsent) {
    PseudoPort bound(13);
    ::setenv("TARVO_COM14", "/dev/rfcomm3", 1);
    struct Expected {
        int com;
        const char16_t* key_name;
        const char16_t* dll;
    };
    const Expected expected[] = {{11, u"Serial11", u"BtCeIf.dll"},
                                 {12, u"Serial12", u"BtCeIf.dll"},
                                 {13, u"Serial13", nullptr},
                                 {14, u"Serial14", u"rfcomm.dll"},
                                 {19, u"IrCOMM", u"ircomm.dll"}};
    const std::vector<SerialDevice> devices = serial_devices();
    for (const Expected& e : expected) {
        const auto d = std::find_if(devices.begin(), devices.end(),
                                    [&](const SerialDevice& d) { return d.com == e.com; });
        if (e.com == 14) {
            // Bound, but nothing at the path: no key, so the port is searched.
            EXPECT_EQ(d, devices.end());
            continue;
        }
        ASSERT_NE(d, devices.end()) << "COM" << e.com;
        EXPECT_EQ(d->key_name, e.key_name) << "COM" << e.com;
        if (e.dll != nullptr) {
            EXPECT_EQ(d->dll, e.dll) << "COM" << e.com;
        } else {
            EXPECT_NE(d->dll, u"BtCeIf.dll");
        }
    }
    ::unsetenv("TARVO_COM14");
}

TEST(SerialDevices, BoundPseudoTerminalsAreListed) {
    PseudoPort receiver(12);
    bool found = false;
    for (const SerialDevice& d : serial_devices()) {
        if (d.com == 12) {
            found = true;
            EXPECT_EQ(d.path, receiver.path());
            EXPECT_EQ(d.key_name, u"Serial12");
            EXPECT_FALSE(d.dll.empty());
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace tarvo::platform
