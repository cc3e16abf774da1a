/*
 * Tests reading NMEA sentences from gpsd over TCP as if it were a serial port. parse_gpsd_address
 * turns a binding into a host and port, GpsdStream connects there, sends its watch command and
 * filters the answers, and open_com_port reaches it through a COM number. FakeGpsd plays the other
 * end in the same thread, so the tests advance both sides by turns: the stream makes progress when
 * it is polled with bytes_waiting or read.
 */
#include "platform/gpsd_stream.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "platform/serial_devices.h"
#include "platform/text.h"

namespace tarvo::platform {
namespace {

TEST(GpsdAddress, BindingsThatAreAndAreNotAddresses) {
    struct Case {
        const char* binding;
        const char* host;  // null: not an address
        std::uint16_t port;
    };
    const Case cases[] = {
        {"gpsd://localhost", "localhost", 2947},
        {"gpsd://127.0.0.1:29470", "127.0.0.1", 29470},
        {"gpsd://gps-box.local:1", "gps-box.local", 1},
        {"gpsd://[::1]:2948", "::1", 2948},
        {"gpsd://[fe80::1]", "fe80::1", 2947},
        {"gpsd://", nullptr, 0},
        {"gpsd://:2947", nullptr, 0},
        {"gpsd://host:0", nullptr, 0},
        {"gpsd://host:65536", nullptr, 0},
        {"gpsd://host:29x", nullptr, 0},
        {"gpsd://host:", nullptr, 0},
        {"gpsd://::1", nullptr, 0},          // IPv6 only in brackets
        {"gpsd://[::1", nullptr, 0},         // unclosed
        {"gpsd://host;rm -rf", nullptr, 0},  // no host name has these
        {"gpsd://host/path", nullptr, 0},
        {"gpsd://h\xc3\xa9", nullptr, 0},
        {"/dev/ttyUSB0", nullptr, 0},
        {"GPSD://host", nullptr, 0},
    };
    for (const Case& c : cases) {
        const std::optional<GpsdAddress> a = parse_gpsd_address(c.binding);
        if (c.host == nullptr) {
            EXPECT_FALSE(a) << c.binding;
            continue;
        }
        ASSERT_TRUE(a) << c.binding;
        EXPECT_EQ(a->host, c.host) << c.binding;
        EXPECT_EQ(a->port, c.port) << c.binding;
    }
    // text() names the port even when it was left out, and puts an IPv6 host back in brackets, the
    // form the parser needs.
    EXPECT_EQ(parse_gpsd_address("gpsd://[::1]")->text(), "gpsd://[::1]:2947");
    EXPECT_EQ(parse_gpsd_address("gpsd://localhost")->text(), "gpsd://localhost:2947");
}

// A stand-in for gpsd on a free port of the loopback: it takes one client at
// a time, reads its command and sends what the test gives it.
class FakeGpsd {
  public:
    FakeGpsd() { listen_on(0); }
    ~FakeGpsd() {
        drop_client();
        stop();
    }

    std::uint16_t port() const { return port_; }

    // Waits with a limit, so a client that never connects fails the test instead of blocking it in
    // accept. The old client_ is overwritten, not closed: call drop_client before taking another.
    bool accept_client(int timeout_ms = 2000) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) {
            return false;
        }
        client_ = ::accept(listener_, nullptr, nullptr);
        return client_ >= 0;
    }
    // What the client sent, up to its first line feed.
    std::string command() {
        std::string text;
        char c = 0;
        // Reads byte by byte so that nothing after the line feed is taken from the socket. A
        // closed connection or 200 characters also end the loop.
        while (text.size() < 200 && ::recv(client_, &c, 1, 0) == 1) {
            text += c;
            if (c == '\n') {
                break;
            }
        }
        return text;
    }
    void send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end
        // the whole test program.
        ASSERT_EQ(::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    void drop_client() {
        if (client_ >= 0) {
            ::close(client_);
            client_ = -1;
        }
    }
    // The daemon ends: nobody listens on its port any more.
    void stop() {
        if (listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        }
    }
    // Takes the port of the first start again, so a stream that kept the address can find the
    // server there.
    void restart() { listen_on(port_); }

  private:
    // A function of its own because the ASSERT macros return from a void function and cannot be
    // used in a constructor.
    void listen_on(std::uint16_t port) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Without SO_REUSEADDR, restart could fail to bind while an earlier connection on the port
        // is still winding down.
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one. getsockname below reads the choice back into
        // port_, while a restart passes the known number.
        a.sin_port = htons(port);
        ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::listen(listener_, 4), 0);
        socklen_t size = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
    }

    int listener_ = -1;
    int client_ = -1;
    std::uint16_t port_ = 0;
};

// Polls the stream as a reader does until `want` bytes have come or a second
// has passed; returns what came.
std::string read_stream(GpsdStream& stream, std::size_t want) {
    std::string got;
    // 200 rounds of 5 ms make up the second. The wait is skipped as soon as enough has come.
    for (int i = 0; i < 200 && got.size() < want; ++i) {
        char buffer[512];
        // A failed read counts as no bytes, so a lost connection shows up as a short result once
        // the time is over.
        const std::size_t n = stream.read(buffer, sizeof buffer).value_or(0);
        got.append(buffer, n);
        if (got.size() < want) {
            sleep_ms(5);
        }
    }
    return got;
}

GpsdAddress loopback(std::uint16_t port) {
    return {"127.0.0.1", port};
}

TEST(GpsdStream, AsksForNmeaAndPassesOnTheSentencesWithoutGpsdsReports) {
    FakeGpsd gpsd;
    // The system completes the connection from the listen queue, so the stream can be opened
    // before accept_client is called in the same thread.
    const auto stream = GpsdStream::open(loopback(gpsd.port()), 3);
    ASSERT_TRUE(stream->is_open()) << stream->error();
    EXPECT_EQ(stream->com(), 3);
    EXPECT_TRUE(stream->reconnects());
    ASSERT_TRUE(gpsd.accept_client());
    EXPECT_EQ(stream->bytes_waiting(), 0u);  // connects and sends its watch
    // command() blocks until something arrives, so the poll that sends the watch has to come
    // before it.
    EXPECT_EQ(gpsd.command(), "?WATCH={\"enable\":true,\"nmea\":true}\n");
    EXPECT_TRUE(stream->connected());

    // A device list alone is longer than any sentence may be.
    const std::string devices =
        "{\"class\":\"DEVICES\",\"devices\":[{\"class\":\"DEVICE\",\"path\":\"/dev/pts/3\","
        "\"driver\":\"NMEA0183\",\"activated\":\"2024-05-01T10:00:00.000Z\",\"flags\":1,"
        "\"native\":0,\"bps\":4800,\"parity\":\"N\",\"stopbits\":1,\"cycle\":1.00,"
        "\"mincycle\":0.00,\"subtype\":\"a receiver with a rather long description\"}]}\r\n";
    ASSERT_GT(devices.size(), 256u);
    const std::string rmc =
        "$GPRMC,030724.000,A,3747.0878,S,17518.8936,E,0.32,181.39,311214,,,A*78\r\n";
    const std::string gga =
        "$GPGGA,030725.000,3747.0878,S,17518.8936,E,1,08,1.1,60.2,M,23.7,M,,0000*76\r\n";
    // The first 20 characters of the RMC sentence end one send and the rest starts the next, with
    // JSON reports on both sides. The stream has to keep the half line until its end arrives and
    // drop the reports around it.
    gpsd.send("{\"class\":\"VERSION\",\"release\":\"3.22\",\"proto_major\":3}\r\n" + devices +
              rmc.substr(0, 20));
    gpsd.send(rmc.substr(20) + "{\"class\":\"WATCH\",\"enable\":true,\"nmea\":true}\r\n" + gga);
    EXPECT_EQ(read_stream(*stream, rmc.size() + gga.size()), rmc + gga);

    gpsd.send(rmc);
    // Returns once at least 10 bytes have come. A read may take more than that, and purge drops
    // what is left.
    read_stream(*stream, 10);
    EXPECT_TRUE(stream->purge());
    EXPECT_EQ(stream->bytes_waiting(), 0u);
    EXPECT_FALSE(stream->device_gone());
}

TEST(GpsdStream, LineSettingsAreKeptAndMeanNothing) {
    FakeGpsd gpsd;
    const auto stream = GpsdStream::open(loopback(gpsd.port()));
    LineSettings line;
    line.baud = 4800;
    // There is no serial line behind the stream. The call succeeds and the value is kept so that
    // it can be read back.
    EXPECT_TRUE(stream->set_line_settings(line));
    EXPECT_EQ(stream->line_settings()->baud, 4800u);
    EXPECT_TRUE(stream->set_timeouts({100, 10, 10, 10, 10}));
    EXPECT_TRUE(stream->set_queue_sizes(4096, 4096));
}

TEST(GpsdStream, AGpsdThatStopsAndStartsAgainIsConnectedTo) {
    FakeGpsd gpsd;
    const auto stream = GpsdStream::open(loopback(gpsd.port()));
    ASSERT_TRUE(gpsd.accept_client());
    // The checksum is not the real one, as the characters between $ and * give 4B. The sentence
    // still comes through, so the stream passes it on unchecked.
    gpsd.send("$GPGGA,1*00\r\n");
    EXPECT_EQ(read_stream(*stream, 13), "$GPGGA,1*00\r\n");

    // Both sockets have to go: the client's so that the stream sees the loss, the listener so that
    // a later attempt is refused.
    gpsd.drop_client();
    gpsd.stop();
    // The loss is noticed while polling, so the loop polls for up to half a second, 100 rounds of
    // 5 ms.
    for (int i = 0; i < 100 && !stream->device_gone(); ++i) {
        stream->bytes_waiting();
        sleep_ms(5);
    }
    EXPECT_TRUE(stream->device_gone());
    EXPECT_FALSE(stream->bytes_waiting());
    EXPECT_EQ(stream->error(), ECONNRESET);

    // Nobody listens: refused, whether at once or a moment later.
    if (stream->reopen()) {
        // reopen may return true while the connection is still being made. The refusal then
        // appears during these polls.
        for (int i = 0; i < 100 && !stream->device_gone(); ++i) {
            stream->bytes_waiting();
            sleep_ms(5);
        }
    }
    EXPECT_TRUE(stream->device_gone());
    EXPECT_EQ(stream->error(), ECONNREFUSED);

    gpsd.restart();
    ASSERT_TRUE(stream->reopen());
    ASSERT_TRUE(gpsd.accept_client());
    // The new connection knows nothing of the earlier watch, so this poll has to send the command
    // again before sentences can flow.
    EXPECT_EQ(stream->bytes_waiting(), 0u);
    EXPECT_EQ(gpsd.command(), "?WATCH={\"enable\":true,\"nmea\":true}\n");
    gpsd.send("$GPGLL,2*00\r\n");
    EXPECT_EQ(read_stream(*stream, 13), "$GPGLL,2*00\r\n");
}

TEST(GpsdStream, ANameThatDoesNotResolveIsNotOpen) {
    // The ending .invalid is reserved and never resolves. open still returns an object, which
    // carries the error.
    const auto stream = GpsdStream::open({"no-such-host.invalid", 2947});
    EXPECT_FALSE(stream->is_open());
    EXPECT_TRUE(stream->device_gone());
    EXPECT_EQ(stream->error(), EHOSTUNREACH);
    EXPECT_FALSE(stream->bytes_waiting());
}

// A COM number bound to gpsd opens its stream, and the driver keys show it.
TEST(GpsdStream, BoundNumbersOpenTheStream) {
    FakeGpsd gpsd;
    const std::string binding = "gpsd://127.0.0.1:" + std::to_string(gpsd.port());
    ::setenv("TARVO_COM9", binding.c_str(), 1);
    const std::unique_ptr<ComPort> port = open_com_port(9);
    EXPECT_TRUE(port->is_open());
    EXPECT_TRUE(port->reconnects());
    EXPECT_TRUE(gpsd.accept_client());
    // Found or not is noted in a flag, as the list may also hold other devices of the machine.
    bool listed = false;
    for (const SerialDevice& d : serial_devices()) {
        if (d.com == 9) {
            listed = true;
            EXPECT_EQ(to_utf8(d.friendly_name),
                      "gpsd (127.0.0.1:" + std::to_string(gpsd.port()) + ")");
        }
    }
    EXPECT_TRUE(listed);

    ::setenv("TARVO_COM9", "gpsd://bad host", 1);
    // A space cannot be part of a host name. The bad binding gives a port with an error, not a
    // null pointer.
    EXPECT_EQ(open_com_port(9)->error(), EINVAL);
    ::unsetenv("TARVO_COM9");

    // The program's own binding, as the setting makes it; the environment wins.
    bind_com_port(9, binding);
    // The variable was removed just before, so this answer can come from the program's binding
    // alone.
    EXPECT_EQ(com_device_path(9), binding);
    ::setenv("TARVO_COM9", "/dev/ttyUSB7", 1);
    EXPECT_EQ(com_device_path(9), "/dev/ttyUSB7");
    ::unsetenv("TARVO_COM9");
    // An empty binding takes the program's own one away, and number 9 falls back to its default
    // device.
    bind_com_port(9, "");
    EXPECT_EQ(com_device_path(9), "/dev/ttyACM2");
}

}  // namespace
}  // namespace tarvo::platform
