#pragma once

// Every file the program writes goes through this writer: small writes are
// collected in a 4096-byte buffer, large blocks pass straight through, text
// lines are counted, and a short write is remembered so that format writers
// can be plain sequences of field writes checked once at the end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/file.h"
#include "platform/format.h"

namespace tarvo::util {

class BufferedFile {
  public:
    static constexpr std::size_t k_buffer_size = 4096;
    static constexpr std::size_t k_format_capacity = 512;

    // The file stays the caller's: opened, flushed and closed by it. The
    // writer does not flush when it goes away.
    explicit BufferedFile(platform::File& file);

    // Writes what is buffered; answers whether that write came up short.
    // With nothing buffered it answers false and leaves failed() alone.
    bool flush();
    // Flushes, then continues writing at `offset` from the start of the file.
    void seek(std::uint32_t offset);

    void write_bytes(const void* data, std::size_t size);
    void write_fill(std::size_t count, std::uint8_t value);
    // `text` is zero-terminated; its line feeds are counted, `size` bytes written.
    void write_text(const char* text, std::size_t size);
    // `text` is zero-terminated; its line feeds are counted, `count` characters
    // written as UTF-16LE.
    void write_wide(const char16_t* text, std::size_t count);
    void write_wide(std::u16string_view text);
    // Writes nothing when the result would exceed 512 characters.
    template <typename... Args>
    void write_format(std::u16string_view format, const Args&... args) {
        if (auto text = platform::format_within(k_format_capacity, format, args...)) {
            write_wide(*text);
        }
    }
    void write_bom();
    void write_repeat(char16_t c, std::size_t count);

    std::uint32_t position() const { return position_; }
    std::uint32_t line() const { return line_; }
    bool failed() const { return failed_; }
    std::size_t buffered() const { return fill_; }

  private:
    void write_utf16(const char16_t* text, std::size_t count);

    platform::File& file_;
    std::unique_ptr<std::array<std::uint8_t, k_buffer_size>> buffer_;
    std::size_t fill_ = 0;
    std::uint32_t position_ = 0;
    std::uint32_t line_ = 1;
    bool failed_ = false;
};

}  // namespace tarvo::util
