#pragma once

// What a COM number opens: a byte stream from a receiver with the operations
// of a serial port (line settings, time-outs, bytes waiting, read, write,
// purge). A number is bound to a serial device (`SerialPort`) or to the NMEA
// stream of a gpsd daemon (`GpsdStream`); the readers above see only this.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarvo::platform {

enum class Parity : std::uint8_t { none, odd, even };
enum class StopBits : std::uint8_t { one, two };

struct LineSettings {
    std::uint32_t baud = 9600;
    std::uint8_t data_bits = 8;
    Parity parity = Parity::none;
    StopBits stop_bits = StopBits::one;
};

// Read and write time-outs in milliseconds, with the device's meaning: a read
// returns when `read_interval` passes between two bytes, or when the total of
// multiplier × bytes asked + constant has passed; zeros mean "return what is
// there at once".
struct PortTimeouts {
    std::uint32_t read_interval = 0;
    std::uint32_t read_total_multiplier = 0;
    std::uint32_t read_total_constant = 0;
    std::uint32_t write_total_multiplier = 0;
    std::uint32_t write_total_constant = 0;
};

class ComPort {
  public:
    virtual ~ComPort() = default;

    virtual bool is_open() const = 0;
    // The errno value of the last failure.
    virtual int error() const = 0;
    virtual int com() const = 0;

    virtual std::optional<LineSettings> line_settings() const = 0;
    virtual bool set_line_settings(const LineSettings& settings) = 0;
    virtual bool set_timeouts(const PortTimeouts& timeouts) = 0;
    virtual bool set_queue_sizes(std::uint32_t input, std::uint32_t output) = 0;

    // Bytes waiting to be read; nothing when the source has gone.
    virtual std::optional<std::size_t> bytes_waiting() = 0;
    // Bytes read, honouring the time-outs; nothing on an error.
    virtual std::optional<std::size_t> read(void* buffer, std::size_t size) = 0;
    virtual std::optional<std::size_t> write(const void* data, std::size_t size) = 0;
    // Drops what waits in both directions.
    virtual bool purge() = 0;
    virtual void close() = 0;

    // The source behind the handle has gone for good (a device unplugged, a
    // connection closed): reopen() is worth a try.
    virtual bool device_gone() = 0;
    // Opens the same binding again; false, with error() set, when there is
    // nothing to open (yet).
    virtual bool reopen() = 0;
    // A source that comes back without any device appearing (a network
    // service): a failed open is tried again before every attempt instead of
    // ending the port's reader.
    virtual bool reconnects() const { return false; }
};

// "COM%d:", the name the program shows and logs.
std::u16string com_port_name(int com);

// Opens what COM<n> is bound to. Never null: on failure the port is not open
// and error() says why (ENOENT when nothing is bound to the number).
std::unique_ptr<ComPort> open_com_port(int com);

}  // namespace tarvo::platform
