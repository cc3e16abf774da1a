#pragma once

// A read-only mapping of a whole file and a bounds-checked view of its bytes.
// Nothing is ever read past the end: every access is checked, and a reader
// that meets a bad offset either gets nothing back or a DamagedData error.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvo::platform {

// Thrown inside a decoder when its data runs past the end of the view; caught
// by the decoder's own guard, never by a caller in another module.
class DamagedData : public std::runtime_error {
  public:
    DamagedData() : std::runtime_error("damaged data") {}
};

class ByteView {
  public:
    ByteView() = default;
    ByteView(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // True when `count` bytes from `offset` lie inside the view (no overflow).
    bool contains(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }

    // The part of the view from `offset`, `count` bytes long; nothing when it
    // does not lie inside.
    std::optional<ByteView> sub(std::size_t offset, std::size_t count) const {
        if (!contains(offset, count)) {
            return std::nullopt;
        }
        return ByteView(data_ + offset, count);
    }

    // Little-endian read of an integer at `offset`; nothing when out of range.
    template <typename T>
    std::optional<T> read(std::size_t offset) const {
        static_assert(std::is_integral_v<T>);
        if (!contains(offset, sizeof(T))) {
            return std::nullopt;
        }
        return load<T>(offset);
    }

    // The same read for decoders: throws DamagedData when out of range.
    template <typename T>
    T get(std::size_t offset) const {
        static_assert(std::is_integral_v<T>);
        if (!contains(offset, sizeof(T))) {
            throw DamagedData();
        }
        return load<T>(offset);
    }

    std::uint8_t operator[](std::size_t offset) const { return get<std::uint8_t>(offset); }

  private:
    template <typename T>
    T load(std::size_t offset) const {
        using U = std::make_unsigned_t<T>;
        U value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            value |= static_cast<U>(static_cast<U>(data_[offset + i]) << (8 * i));
        }
        return static_cast<T>(value);
    }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

class FileMapping {
  public:
    FileMapping() = default;
    FileMapping(FileMapping&& other) noexcept;
    FileMapping& operator=(FileMapping&& other) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    ~FileMapping();

    // Maps the whole file read-only. On failure the mapping is not open and
    // error() holds the system error code (an errno value). An empty file is
    // open with an empty view.
    static FileMapping open(std::u16string_view path);

    bool is_open() const { return open_; }
    int error() const { return error_; }
    std::size_t size() const { return size_; }
    ByteView view() const { return ByteView(static_cast<const std::uint8_t*>(data_), size_); }

  private:
    void release();

    void* data_ = nullptr;
    std::size_t size_ = 0;
    bool open_ = false;
    int error_ = 0;
};

}  // namespace tarvo::platform
