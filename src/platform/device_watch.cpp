#include "platform/device_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/serial_devices.h"

namespace tarvo::platform {

namespace {

constexpr std::uint32_t k_watch_mask =
    IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF;

bool is_serial_name(std::string_view name) {
    return name.starts_with("tty") || name.starts_with("rfcomm") || name.starts_with("ircomm");
}

bool is_gpsd_target(std::string_view target) {
    return target.starts_with("gpsd://");
}

// The folder that holds `path`, or the nearest of its ancestors that exists
// when it has gone (udev removes /dev/serial/by-id with the last device).
std::string nearest_existing_folder(const std::string& path) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    while (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        if (folder == folder.parent_path()) {
            return {};
        }
        folder = folder.parent_path();
    }
    return folder.string();
}

std::string absolute_path(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

}  // namespace

DeviceWatch::DeviceWatch(DeviceWatch&& other) noexcept
    : fd_(other.fd_),
      folder_(std::move(other.folder_)),
      watched_(std::move(other.watched_)),
      bound_(std::move(other.bound_)) {
    other.fd_ = -1;
}

DeviceWatch& DeviceWatch::operator=(DeviceWatch&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        folder_ = std::move(other.folder_);
        watched_ = std::move(other.watched_);
        bound_ = std::move(other.bound_);
        other.fd_ = -1;
    }
    return *this;
}

DeviceWatch::~DeviceWatch() {
    close();
}

void DeviceWatch::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

DeviceWatch DeviceWatch::open(const std::string& folder) {
    DeviceWatch watch;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return watch;
    }
    const int wd = inotify_add_watch(fd, folder.c_str(), k_watch_mask);
    if (wd < 0) {
        ::close(fd);
        return watch;
    }
    watch.fd_ = fd;
    watch.folder_ = folder;
    watch.watched_[wd] = folder;
    for (const PortBinding& b : bound_ports()) {
        if (!is_gpsd_target(b.target)) {
            const std::string path = absolute_path(b.target);
            watch.bound_.push_back({b.com, path, resolved_device(path), false});
        }
    }
    watch.watch_folders();
    return watch;
}

void DeviceWatch::add_watch(const std::string& folder) {
    if (folder.empty()) {
        return;
    }
    // Watching a folder again answers the descriptor it already has.
    const int wd = inotify_add_watch(fd_, folder.c_str(), k_watch_mask);
    if (wd >= 0) {
        watched_[wd] = folder;
    }
}

// The folder of each bound path (or what is left of it) shows the link going
// and coming; the folder of the device it leads to shows the device itself
// going (a pseudo-terminal whose other end closed, a node removed while a
// stale link stays).
void DeviceWatch::watch_folders() {
    for (const BoundPath& b : bound_) {
        add_watch(nearest_existing_folder(b.path));
        if (!b.device.empty()) {
            add_watch(nearest_existing_folder(b.device));
        }
    }
}

bool DeviceWatch::touch_bound(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    bool concerned = false;
    for (BoundPath& b : bound_) {
        // The link itself, the device it led to, or a folder on the way.
        if (b.path == path || b.device == path || b.path.starts_with(path + "/")) {
            b.touched = true;
            concerned = true;
        }
    }
    return concerned;
}

void DeviceWatch::report_bound(std::vector<DeviceChange>& changes) {
    for (BoundPath& b : bound_) {
        const std::string now = resolved_device(b.path);
        // A removal seen on the way means the device went, even when the
        // same one stands there again by now.
        const bool renewed = now != b.device || b.touched;
        if (!b.device.empty() && renewed) {
            changes.push_back({false, b.path, b.com});
        }
        if (!now.empty() && renewed) {
            changes.push_back({true, b.path, b.com});
        }
        b.device = now;
        b.touched = false;
    }
}

std::vector<DeviceChange> DeviceWatch::take_changes() {
    std::vector<DeviceChange> changes;
    if (fd_ < 0) {
        return changes;
    }
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            break;  // EAGAIN: nothing more waiting
        }
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof(inotify_event);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (offset > got) {
                break;
            }
            any = true;
            if ((event.mask & IN_IGNORED) != 0) {
                watched_.erase(event.wd);  // its folder went away
                continue;
            }
            const auto folder = watched_.find(event.wd);
            if (event.len == 0 || folder == watched_.end()) {
                continue;
            }
            const std::string node(name, strnlen(name, event.len));
            const bool removed = (event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0;
            const bool created = (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0;
            // A bound path speaks for its device, which is reported below.
            if (touch_bound(folder->second, node)) {
                continue;
            }
            if (folder->second == folder_ && is_serial_name(node) && (removed || created)) {
                const std::string path = folder_ + "/" + node;
                changes.push_back({created, path, com_number_of(path)});
            }
        }
    }
    // Looked at every time, so that nothing is lost to a folder that came
    // back before it was watched again.
    report_bound(changes);
    if (any) {
        watch_folders();
    }
    return changes;
}

}  // namespace tarvo::platform
