#pragma once

// A serial port opened by its COM number: line settings, time-outs, bytes
// waiting, read, write, purge. Pseudo-terminals behave like real ports, which
// is how tests feed a receiver's data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/com_port.h"

namespace tarvo::platform {

class SerialPort final : public ComPort {
  public:
    SerialPort() = default;
    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort() override;

    static std::u16string port_name(int com) { return com_port_name(com); }

    // Opens COM<n> for reading and writing, exclusively. On failure the port
    // is closed and error() holds the errno value (ENOENT when nothing is
    // bound to the number).
    static SerialPort open(int com);
    // The same for a device path, for tools that talk to a given device.
    static SerialPort open_path(const std::string& path);
    // A port of `com` that is not open, with `error` to say why.
    static SerialPort not_opened(int com, int error);

    bool is_open() const override { return fd_ >= 0; }
    int error() const override { return error_; }
    int com() const override { return com_; }

    std::optional<LineSettings> line_settings() const override;
    bool set_line_settings(const LineSettings& settings) override;
    bool set_timeouts(const PortTimeouts& timeouts) override;
    // The driver's queues are the kernel's; kept for the callers' sake.
    bool set_queue_sizes(std::uint32_t input, std::uint32_t output) override;

    std::optional<std::size_t> bytes_waiting() override;
    std::optional<std::size_t> read(void* buffer, std::size_t size) override;
    std::optional<std::size_t> write(const void* data, std::size_t size) override;
    bool purge() override;
    void close() override;

    // The line hung up or failed (a receiver unplugged, the other end of a
    // pseudo-terminal closed), or the path no longer leads to the device
    // that was opened.
    bool device_gone() override;
    // Opens the same path again, following its links anew.
    bool reopen() override;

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
