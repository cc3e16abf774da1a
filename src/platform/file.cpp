#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/paths.h"

namespace tarvo::platform {

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

File::~File() {
    close();
}

File File::open(std::u16string_view path, Mode mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::create_always:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case Mode::open_existing:
            flags |= O_RDWR;
            break;
        case Mode::read_only:
            flags |= O_RDONLY;
            break;
    }
    File file;
    const std::string native = native_path(path);
    do {
        file.fd_ = ::open(native.c_str(), flags, 0644);
    } while (file.fd_ < 0 && errno == EINTR);
    if (file.fd_ < 0) {
        file.error_ = errno;
    }
    return file;
}

namespace {

// Repeats a read or write until all bytes moved, the end was met or an error
// other than an interruption stopped it.
template <typename Transfer>
std::size_t transfer_all(Transfer transfer, std::size_t size, int& error) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

std::size_t File::write(const void* data, std::size_t size) {
    if (fd_ < 0) {
        error_ = EBADF;
        return 0;
    }
    const auto* p = static_cast<const unsigned char*>(data);
    return transfer_all([&](std::size_t at, std::size_t n) { return ::write(fd_, p + at, n); },
                        size, error_);
}

std::size_t File::read(void* data, std::size_t size) {
    if (fd_ < 0) {
        error_ = EBADF;
        return 0;
    }
    auto* p = static_cast<unsigned char*>(data);
    return transfer_all([&](std::size_t at, std::size_t n) { return ::read(fd_, p + at, n); }, size,
                        error_);
}

bool File::seek(std::uint64_t offset) {
    if (fd_ < 0 || ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = fd_ < 0 ? EBADF : errno;
        return false;
    }
    return true;
}

bool File::sync() {
    if (fd_ < 0 || ::fsync(fd_) != 0) {
        error_ = fd_ < 0 ? EBADF : errno;
        return false;
    }
    return true;
}

void File::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool replace_file(std::u16string_view from, std::u16string_view to, int* error) {
    if (std::rename(native_path(from).c_str(), native_path(to).c_str()) != 0) {
        if (error) {
            *error = errno;
        }
        return false;
    }
    // The rename itself must survive a power cut: sync the folder entry.
    const std::u16string_view folder = path_folder(to);
    const int dir = ::open(folder.empty() ? "." : native_path(folder).c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool remove_file(std::u16string_view path) {
    return ::unlink(native_path(path).c_str()) == 0;
}

bool create_folder(std::u16string_view path) {
    return ::mkdir(native_path(path).c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace tarvo::platform
