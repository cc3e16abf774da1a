#include "util/buffered_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tarvo::util {

BufferedFile::BufferedFile(platform::File& file)
    : file_(file), buffer_(std::make_unique<std::array<std::uint8_t, k_buffer_size>>()) {}

bool BufferedFile::flush() {
    if (fill_ == 0) {
        return false;
    }
    const std::size_t written = file_.write(buffer_->data(), fill_);
    failed_ = written < fill_;
    // The buffer is emptied even after a short write; the rest is not tried again.
    fill_ = 0;
    return failed_;
}

void BufferedFile::seek(std::uint32_t offset) {
    // Buffered bytes belong at the old offset, so they must leave before the file moves.
    flush();
    position_ = offset;
    fill_ = 0;
    file_.seek(offset);
}

void BufferedFile::write_bytes(const void* data, std::size_t size) {
    // Counts bytes still in the buffer too, so it runs ahead of the file until a flush.
    position_ += static_cast<std::uint32_t>(size);
    if (size <= k_buffer_size) {
        // With 4000 bytes held, 200 more would make 4200: the 4000 are flushed and the 200 start a
        // new buffer. A block that fits exactly stays buffered.
        if (fill_ + size > k_buffer_size) {
            flush();
        }
        std::memcpy(buffer_->data() + fill_, data, size);
        fill_ += size;
        return;
    }
    // Earlier small writes must reach the file before the large block.
    flush();
    failed_ = file_.write(data, size) < size;
}

void BufferedFile::write_fill(std::size_t count, std::uint8_t value) {
    if (count <= k_buffer_size) {
        std::array<std::uint8_t, k_buffer_size> block;
        std::memset(block.data(), value, count);
        write_bytes(block.data(), count);
        return;
    }
    const std::vector<std::uint8_t> block(count, value);
    write_bytes(block.data(), count);
}

void BufferedFile::write_text(const char* text, std::size_t size) {
    // Counts up to the terminating zero, whatever the size, so the text needs one.
    for (const char* p = text; *p != 0; ++p) {
        line_ += *p == '\n' ? 1 : 0;
    }
    write_bytes(text, size);
}

void BufferedFile::write_wide(const char16_t* text, std::size_t count) {
    for (const char16_t* p = text; *p != 0; ++p) {
        line_ += *p == u'\n' ? 1 : 0;
    }
    write_utf16(text, count);
}

void BufferedFile::write_wide(std::u16string_view text) {
    line_ += static_cast<std::uint32_t>(std::count(text.begin(), text.end(), u'\n'));
    write_utf16(text.data(), text.size());
}

void BufferedFile::write_utf16(const char16_t* text, std::size_t count) {
    // Files hold UTF-16 little-endian whatever the machine's byte order.
    std::uint8_t chunk[512];
    std::vector<std::uint8_t> large;
    std::uint8_t* out = chunk;
    // 256 characters fit in the 512 bytes on the stack; from 257 on the heap is used.
    if (count * 2 > sizeof chunk) {
        large.resize(count * 2);
        out = large.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Low byte first: 0x20AC is written as AC 20.
        out[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    write_bytes(out, count * 2);
}

void BufferedFile::write_bom() {
    static constexpr std::uint8_t k_bom[] = {0xFF, 0xFE};
    write_bytes(k_bom, sizeof k_bom);
}

void BufferedFile::write_repeat(char16_t c, std::size_t count) {
    // The zero ends the line-feed scan in write_wide; repeating a line feed three times adds three
    // lines.
    const char16_t one[] = {c, 0};
    for (std::size_t i = 0; i < count; ++i) {
        write_wide(one, 1);
    }
}

}  // namespace tarvo::util
