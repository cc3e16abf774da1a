#pragma once

// An open file for writing (and reading back), owned and closed by the value.
// Failures leave the file closed with error() holding the errno value.

#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Replaces `to` by `from` in one step (rename within a folder).
bool replace_file(std::u16string_view from, std::u16string_view to, int* error = nullptr);
bool remove_file(std::u16string_view path);
bool create_folder(std::u16string_view path);

}  // namespace tarvo::platform
