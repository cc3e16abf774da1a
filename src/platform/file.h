#pragma once

// An open file for writing (and reading back), owned and closed by the value.
// Failures leave the file closed with error() holding the errno value. Opening
// never blocks, and never takes a pipe (see open_without_blocking).

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarvo::platform {

class File {
  public:
    enum class Mode {
        create_always,  // create or truncate, write only
        open_existing,  // read and write an existing file
        read_only,      // read an existing file
    };

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    static File open(std::u16string_view path, Mode mode);

    bool is_open() const { return fd_ >= 0; }
    int error() const { return error_; }

    // Bytes transferred; fewer than asked (possibly 0) on failure.
    std::size_t write(const void* data, std::size_t size);
    std::size_t read(void* data, std::size_t size);
    bool seek(std::uint64_t offset);
    // Makes written data durable before, say, a rename replaces an old file.
    bool sync();
    void close();

  private:
    int fd_ = -1;
    int error_ = 0;
};

// A file written under a temporary name beside its path and put in place
// only when every byte is written: a failed or abandoned write (a full disk)
// never leaves a cut-short file that could pass for a complete one, and an
// older file at the path stays as it was.
class ReplacingFile {
  public:
    static ReplacingFile create(std::u16string_view path);

    ReplacingFile(ReplacingFile&& other) noexcept
        : path_(std::move(other.path_)),
          temporary_(std::move(other.temporary_)),
          file_(std::move(other.file_)),
          error_(other.error_),
          done_(std::exchange(other.done_, true)) {}
    ReplacingFile& operator=(ReplacingFile&&) = delete;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Without commit the temporary file is removed.
    ~ReplacingFile();

    bool is_open() const { return file_.is_open(); }
    File& file() { return file_; }
    // The errno value of the failure (EIO when the system left none).
    int error() const { return error_ != 0 ? error_ : file_.error() != 0 ? file_.error() : EIO; }

    // Syncs and renames into place; false when that failed (then nothing
    // is left at the temporary name).
    bool commit();
    // Drops what was written.
    void abandon();

  private:
    ReplacingFile(std::u16string path, std::u16string temporary, File file)
        : path_(std::move(path)), temporary_(std::move(temporary)), file_(std::move(file)) {}

    std::u16string path_;
    std::u16string temporary_;
    File file_;
    int error_ = 0;
    bool done_ = false;
};

// Opens a native path with open(2) flags without ever blocking on it: a named
// pipe or a socket gives -1 with EINVAL in `error` (ENXIO: a pipe opened for
// writing that nobody reads), and so does a device opened for reading.
int open_without_blocking(const std::string& native, int flags, int& error);

// The size of the file at the path now (following links); nothing when it
// cannot be found.
std::optional<std::uint64_t> file_size(std::u16string_view path);

// 0 when the path itself (not what a symbolic link at it points to) is a
// regular file; otherwise the reason: the errno value of lstat, EISDIR for a
// folder, ELOOP for a symbolic link, EINVAL for a pipe, device or socket.
int plain_file_error(std::u16string_view path);

// Replaces `to` by `from` in one step (rename within a folder).
bool replace_file(std::u16string_view from, std::u16string_view to, int* error = nullptr);
bool remove_file(std::u16string_view path);
bool create_folder(std::u16string_view path);
// The folder and every folder above it that is missing (mkdir -p), each made
// with `mode` less the umask; false when the last one could not be made.
bool create_folders(std::u16string_view path, unsigned mode = 0755);

}  // namespace tarvo::platform
