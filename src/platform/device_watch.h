#pragma once

// Serial devices that appear or go while the program runs (a Bluetooth port
// bound, a USB receiver plugged in): inotify on the device folder for the
// tty-like nodes created or removed there, and, for every number bound to a
// path of its own (/dev/serial/by-id/..., any symbolic link, a
// pseudo-terminal), on the folder of that path and the folder of the device
// it leads to. A bound path is followed by the device it resolves to, even
// when its folder goes away and comes back. Polled without waiting.

#include <map>
#include <string>
#include <vector>

namespace tarvo::platform {

struct DeviceChange {
    bool attached = false;  // false: the device went away
    std::string path;       // "/dev/ttyUSB0", or the bound path
    int com = 0;            // the number it answers to; 0 for none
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
    // their own) and the paths bound through TARVO_COM<n>. Not open when
    // the folder cannot be watched.
    static DeviceWatch open(const std::string& folder = "/dev");

    bool is_open() const { return fd_ >= 0; }

    // The changes since the last call, oldest first: nodes of serial devices
    // (tty*, rfcomm*, ircomm*) in the folder, and bound paths whose device
    // went or came (a device that went and came back between two calls is
    // reported as both).
    std::vector<DeviceChange> take_changes();

  private:
    struct BoundPath {
        int com = 0;
        std::string path;
        std::string device;  // what it led to when last looked at; empty for nothing
        bool touched = false;
    };

    void close();
    void watch_folders();
    void add_watch(const std::string& folder);
    // Marks the bound paths that an event on `folder`/`name` concerns; true
    // when one of them was.
    bool touch_bound(const std::string& folder, const std::string& name);
    void report_bound(std::vector<DeviceChange>& changes);

    int fd_ = -1;
    std::string folder_;
    std::map<int, std::string> watched_;  // watch descriptor → folder
    std::vector<BoundPath> bound_;
};

}  // namespace tarvo::platform
