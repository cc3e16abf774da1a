/*
 * Maps a whole file read-only and owns that mapping. FileMapping::open goes through
 * open_without_blocking, so pipes and devices are refused there, and view() then exposes the
 * bytes. Views point into the mapping and become invalid once it is released, destroyed or
 * assigned over.
 */
#include "platform/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file.h"
#include "platform/paths.h"

namespace tarvo::platform {

FileMapping::FileMapping(FileMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      open_(std::exchange(other.open_, false)),
      error_(std::exchange(other.error_, 0)) {}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        open_ = std::exchange(other.open_, false);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

FileMapping::~FileMapping() {
    release();
}

void FileMapping::release() {
    // An empty file is open with a null data_, so there is nothing to unmap for it.
    if (data_ != nullptr) {
        ::munmap(data_, size_);
        data_ = nullptr;
    }
    size_ = 0;
    open_ = false;
}

FileMapping FileMapping::open(std::u16string_view path) {
    FileMapping mapping;
    const int fd = open_without_blocking(native_path(path), O_RDONLY, mapping.error_);
    if (fd < 0) {
        return mapping;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        mapping.error_ = errno;
    } else if (S_ISDIR(st.st_mode)) {
        mapping.error_ = EISDIR;
    } else if (st.st_size == 0) {
        // mmap rejects a length of zero, so an empty file counts as open without a mapping.
        mapping.open_ = true;
    } else {
        // The mapping stays valid after the descriptor is closed below, so no descriptor needs to
        // be kept.
        void* p =
            ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            mapping.error_ = errno;
        } else {
            mapping.data_ = p;
            mapping.size_ = static_cast<std::size_t>(st.st_size);
            mapping.open_ = true;
        }
    }
    ::close(fd);
    return mapping;
}

}  // namespace tarvo::platform
