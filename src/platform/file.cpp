/*
 * Wraps POSIX files and folders behind UTF-16 paths, which native_path converts before the system
 * call. File owns one descriptor, obtained through open_without_blocking, and its reads and writes
 * share transfer_all, which rides over partial transfers and interruptions. ReplacingFile builds
 * on File: create opens a temporary file beside the target, the caller writes through file(), and
 * commit syncs, closes and renames it into place. Its done_ flag records whether the temporary
 * file still needs removing, which is how the destructor knows if there is anything left to
 * abandon.
 */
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

// The caller owns the returned descriptor. `error` is set on every path, to 0 on success.
int open_without_blocking(const std::string& native, int flags, int& error) {
    // A named pipe or a device would block the open (or the first read) for
    // as long as nobody writes to it: open without waiting, then refuse what
    // could block before it is used. Reading takes plain files only (a folder
    // opens, and reading it fails); writing also goes to a device such as
    // /dev/full, never to a pipe or a socket.
    int fd = -1;
    // A signal arriving during the open gives EINTR, which says nothing about the file, so the
    // call is repeated.
    do {
        fd = ::open(native.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // The check looks at the open descriptor, not the path, so it describes the very file that
    // will be used even if the path is changed meanwhile.
    struct stat st {};
    const bool reading = (flags & O_ACCMODE) == O_RDONLY;
    const bool refused = ::fstat(fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
                         (reading && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)));
    if (refused) {
        error = EINVAL;
        ::close(fd);
        return -1;
    }
    // O_NONBLOCK was wanted only for the open; it is cleared so that later transfers wait for
    // their data instead of failing with EAGAIN.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) {
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    error = 0;
    return fd;
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed first, or it would leak; the self-assignment test
        // above keeps this from closing the one being moved.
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
    // A refused path leaves fd_ at -1, so is_open() is false and error() already holds the reason.
    file.fd_ = open_without_blocking(native_path(path), flags, file.error_);
    return file;
}

namespace {

// Repeats a read or write until all bytes moved, the end was met or an error
// other than an interruption stopped it.
template <typename Transfer>
std::size_t transfer_all(Transfer transfer, std::size_t size, int& error) {
    std::size_t done = 0;
    while (done < size) {
        // The system may move less than asked: for 10 bytes a first call may return 4, and the
        // next one then asks for 6 at offset 4.
        const ssize_t n = transfer(done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
        }
        // Zero means the end of the file on a read. It stops the loop without touching `error`, so
        // a short count alone does not prove a failure.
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
        // errno is meaningful only when lseek really ran; a closed file reports EBADF instead.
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

// May be called repeatedly, since fd_ becomes -1. error_ is kept, so the reason for a failure can
// still be read afterwards.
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
    // A target without a folder part lies in the current directory, hence ".".
    const int dir = ::open(folder.empty() ? "." : native_path(folder).c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened here, so a folder that cannot be opened or synced does not
    // turn the result into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::uint64_t> file_size(std::u16string_view path) {
    struct stat st {};
    if (::stat(native_path(path).c_str(), &st) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

int plain_file_error(std::u16string_view path) {
    struct stat st {};
    if (::lstat(native_path(path).c_str(), &st) != 0) {
        return errno;
    }
    if (S_ISREG(st.st_mode)) {
        return 0;
    }
    return S_ISDIR(st.st_mode) ? EISDIR : S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
}

ReplacingFile ReplacingFile::create(std::u16string_view path) {
    std::u16string temporary = std::u16string(path) + u".partial";
    File file = File::open(temporary, File::Mode::create_always);
    ReplacingFile replacing(std::u16string(path), std::move(temporary), std::move(file));
    // When the open failed there is nothing to clean up: with done_ set, commit returns false and
    // the destructor removes nothing.
    replacing.done_ = !replacing.file_.is_open();
    return replacing;
}

ReplacingFile::~ReplacingFile() {
    abandon();
}

bool ReplacingFile::commit() {
    if (done_) {
        return false;
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the final
    // name on incomplete contents. Only the sync is checked here; the counts returned by write are
    // the caller's to compare.
    if (!file_.sync()) {
        abandon();
        return false;
    }
    file_.close();
    // From here on the destructor must not remove the temporary name, so a failed rename removes
    // it itself below.
    done_ = true;
    if (!replace_file(temporary_, path_, &error_)) {
        remove_file(temporary_);
        return false;
    }
    return true;
}

void ReplacingFile::abandon() {
    if (!done_) {
        file_.close();
        remove_file(temporary_);
        done_ = true;
    }
}

bool remove_file(std::u16string_view path) {
    return ::unlink(native_path(path).c_str()) == 0;
}

bool create_folder(std::u16string_view path) {
    return ::mkdir(native_path(path).c_str(), 0755) == 0 || errno == EEXIST;
}

bool create_folders(std::u16string_view path, unsigned mode) {
    const std::string native = native_path(path);
    // The search starts at 1 to skip the root slash. For "/a/b/c" the loop makes "/a" and "/a/b",
    // and the last mkdir makes "/a/b/c". Failures in the loop are ignored because folders that
    // exist already fail too; a real obstacle shows up in the last call.
    for (std::size_t at = native.find('/', 1); at != std::string::npos;
         at = native.find('/', at + 1)) {
        ::mkdir(native.substr(0, at).c_str(), mode);
    }
    return ::mkdir(native.c_str(), mode) == 0 || errno == EEXIST;
}

}  // namespace tarvo::platform
