#pragma once

// The NMEA stream of a gpsd daemon, as a COM port: a TCP connection to gpsd
// that asks for the sentences of its receivers (?WATCH={"enable":true,
// "nmea":true}) and hands on what arrives, without gpsd's own JSON reports.
// So a receiver that gpsd already owns reaches the readers like one on a
// serial line.
//
// Nothing here blocks for long: the connection is made without waiting
// (progress is looked at whenever bytes are asked for, and given up after
// k_connect_timeout_ms), and line settings mean nothing on a network stream,
// so they are kept for the asker and always succeed. The host name is
// outside input: it is only ever handed to getaddrinfo.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com_port.h"

namespace tarvo::platform {

inline constexpr std::uint16_t k_gpsd_default_port = 2947;
inline constexpr std::string_view k_gpsd_scheme = "gpsd://";

struct GpsdAddress {
    std::string host;  // a name, an IPv4 address or an IPv6 address (no brackets)
    std::uint16_t port = k_gpsd_default_port;

    // "gpsd://HOST[:PORT]", the form of a binding; "[v6]" for IPv6 hosts.
    std::string text() const;
    // "gpsd (HOST:PORT)", as the port list names the device.
    std::string device_name() const;
};

// "gpsd://HOST[:PORT]" (port 2947 when left out; an IPv6 host in brackets).
// Nothing for anything else, including host names with characters no host
// name has.
std::optional<GpsdAddress> parse_gpsd_address(std::string_view binding);

// gpsd's own reports are JSON objects, one to a line; the receivers'
// sentences are everything else. The filter drops the reports whole, block
// by block as they arrive, and appends the rest to `out`.
class GpsdReportFilter {
  public:
    void take(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& out);
    // A new connection starts at the beginning of a line.
    void restart() { *this = {}; }

  private:
    bool at_line_start_ = true;
    bool in_report_ = false;
};

class GpsdStream final : public ComPort {
  public:
    static constexpr std::uint32_t k_connect_timeout_ms = 5000;

    GpsdStream(const GpsdAddress& address, int com);
    GpsdStream(const GpsdStream&) = delete;
    GpsdStream& operator=(const GpsdStream&) = delete;
    ~GpsdStream() override;

    // Starts connecting; not open when the name does not resolve or no
    // address takes the connection at once.
    static std::unique_ptr<GpsdStream> open(const GpsdAddress& address, int com = 0);

    // Open while a connection is being made or is up.
    bool is_open() const override { return fd_ >= 0; }
    bool connected() const { return state_ == State::connected; }
    int error() const override { return error_; }
    int com() const override { return com_; }
    const GpsdAddress& address() const { return address_; }

    std::optional<LineSettings> line_settings() const override { return line_; }
    bool set_line_settings(const LineSettings& settings) override;
    bool set_timeouts(const PortTimeouts& timeouts) override;
    bool set_queue_sizes(std::uint32_t input, std::uint32_t output) override;

    // What has arrived of the receivers' sentences; nothing once the
    // connection has failed or closed.
    std::optional<std::size_t> bytes_waiting() override;
    // Returns what has arrived, at most `size` bytes, without waiting.
    std::optional<std::size_t> read(void* buffer, std::size_t size) override;
    std::optional<std::size_t> write(const void* data, std::size_t size) override;
    bool purge() override;
    void close() override;

    // The connection failed or gpsd closed it.
    bool device_gone() override { return fd_ < 0; }
    // Connects anew, resolving the name again.
    bool reopen() override;
    bool reconnects() const override { return true; }

  private:
    enum class State : std::uint8_t { closed, connecting, connected };

    bool start_connecting();
    bool try_next_address();
    void advance();
    void fail(int error);
    void receive();

    GpsdAddress address_;
    int com_ = 0;
    int fd_ = -1;
    int error_ = 0;
    State state_ = State::closed;
    std::int64_t connect_started_ms_ = 0;
    // Addresses not tried yet for this connection, in getaddrinfo's order.
    struct Endpoint {
        int family;
        std::vector<std::uint8_t> address;
    };
    std::vector<Endpoint> endpoints_;
    std::size_t next_endpoint_ = 0;
    LineSettings line_;
    // The sentences received and not read yet.
    GpsdReportFilter filter_;
    std::vector<std::uint8_t> pending_;
    std::size_t pending_start_ = 0;
};

}  // namespace tarvo::platform
