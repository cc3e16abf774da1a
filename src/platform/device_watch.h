#pragma once

// Serial devices that appear or go while the program runs (a Bluetooth port
// bound, a USB receiver plugged in): inotify on the device folder, reporting
// the tty-like nodes created or removed there. Polled without waiting.

#include <string>
#include <vector>

namespace tarvo::platform {

struct DeviceChange {
    bool attached = false;  // false: the node went away
    std::string path;       // "/dev/ttyUSB0"
};

class DeviceWatch {
  public:
    DeviceWatch() = default;
    DeviceWatch(DeviceWatch&& other) noexcept;
    DeviceWatch& operator=(DeviceWatch&& other) noexcept;
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;
    ~DeviceWatch();

    // Watches `folder` ("/dev" on a real machine; tests watch a folder of
    // their own). Not open when the folder cannot be watched.
    static DeviceWatch open(const std::string& folder = "/dev");

    bool is_open() const { return fd_ >= 0; }

    // The changes since the last call, oldest first; only names of serial
    // devices (tty*, rfcomm*, ircomm*).
    std::vector<DeviceChange> take_changes();

  private:
    void close();

    int fd_ = -1;
    std::string folder_;
};

}  // namespace tarvo::platform
