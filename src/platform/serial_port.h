#pragma once

// A serial port opened by its COM number: line settings, time-outs, bytes
// waiting, read, write, purge. Pseudo-terminals behave like real ports, which
// is how tests feed a receiver's data.

#include <cstddef>
#include <cstdint>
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

class SerialPort {
  public:
    SerialPort() = default;
    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    // "COM%d:", the name the system shows and logs.
    static std::u16string port_name(int com);

    // Opens COM<n> for reading and writing, exclusively. On failure the port
    // is closed and error() holds the errno value (ENOENT when nothing is
    // bound to the number).
    static SerialPort open(int com);
    // The same for a device path, for tools that talk to a given device.
    static SerialPort open_path(const std::string& path);

    bool is_open() const { return fd_ >= 0; }
    int error() const { return error_; }
    int com() const { return com_; }

    std::optional<LineSettings> line_settings() const;
    bool set_line_settings(const LineSettings& settings);
    bool set_timeouts(const PortTimeouts& timeouts);
    // The driver's queues are the kernel's; kept for the callers' sake.
    bool set_queue_sizes(std::uint32_t input, std::uint32_t output);

    // Bytes waiting in the input queue; nothing when the device has gone.
    std::optional<std::size_t> bytes_waiting();
    // Bytes read, honouring the time-outs; nothing on a device error.
    std::optional<std::size_t> read(void* buffer, std::size_t size);
    std::optional<std::size_t> write(const void* data, std::size_t size);
    // Drops what waits in both directions.
    bool purge();
    void close();

    // The device behind the handle has gone for good: the line hung up or
    // failed (a receiver unplugged, the other end of a pseudo-terminal
    // closed), or the path no longer leads to the device that was opened.
    bool device_gone();
    // Opens the same path again, following its links anew; false, with
    // error() set, when there is nothing to open there (yet).
    bool reopen();

  private:
    void note_failure(int error);

    int fd_ = -1;
    int error_ = 0;
    int com_ = 0;
    bool hung_up_ = false;
    std::string path_;
    std::uint64_t device_ = 0;  // the opened node: device number and inode
    std::uint64_t inode_ = 0;
    PortTimeouts timeouts_;
};

}  // namespace tarvo::platform
