#include "platform/device_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace tarvo::platform {

namespace {

bool is_serial_name(std::string_view name) {
    return name.starts_with("tty") || name.starts_with("rfcomm") || name.starts_with("ircomm");
}

}  // namespace

DeviceWatch::DeviceWatch(DeviceWatch&& other) noexcept
    : fd_(other.fd_), folder_(std::move(other.folder_)) {
    other.fd_ = -1;
}

DeviceWatch& DeviceWatch::operator=(DeviceWatch&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        folder_ = std::move(other.folder_);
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
    if (inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) <
        0) {
        ::close(fd);
        return watch;
    }
    watch.fd_ = fd;
    watch.folder_ = folder;
    return watch;
}

std::vector<DeviceChange> DeviceWatch::take_changes() {
    std::vector<DeviceChange> changes;
    if (fd_ < 0) {
        return changes;
    }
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
            if (event.len == 0 || offset > got) {
                continue;
            }
            const std::string_view node(name, strnlen(name, event.len));
            if (!is_serial_name(node)) {
                continue;
            }
            const bool attached = (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0;
            changes.push_back({attached, folder_ + "/" + std::string(node)});
        }
    }
    return changes;
}

}  // namespace tarvo::platform
