/*
 * Checks when buffered bytes reach the disk, by comparing the writer's own position and counters
 * with the size and contents of a real file. Small writes gather in a 4096-byte buffer, which goes
 * out when it is full and more arrives, or on flush. Read the file back only after a flush, or the
 * tail is still in memory.
 */
#include "util/buffered_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "support/temp_folder.h"

namespace tarvo::util {
namespace {

class BufferedFileTest : public ::testing::Test {
  protected:
    std::uintmax_t size_on_disk() const {
        struct stat st {};
        ::stat(dir.file("out.bin").c_str(), &st);
        return static_cast<std::uintmax_t>(st.st_size);
    }
    std::vector<std::uint8_t> contents() const {
        std::ifstream in(dir.file("out.bin"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    test::TempFolder dir;
    // Declared after dir, because members are built in order and the file is opened inside that
    // folder.
    platform::File file =
        platform::File::open(dir.file16("out.bin"), platform::File::Mode::create_always);
};

TEST_F(BufferedFileTest, SmallWritesWaitForAFullBuffer) {
    BufferedFile out(file);
    const std::uint8_t byte = 7;
    for (int i = 0; i < 4096; ++i) {
        out.write_bytes(&byte, 1);
    }
    // A buffer that is exactly full is still held back.
    EXPECT_EQ(size_on_disk(), 0u);
    out.write_bytes(&byte, 1);  // the 4097th byte writes the full buffer first
    EXPECT_EQ(size_on_disk(), 4096u);
    EXPECT_EQ(out.position(), 4097u);
    // flush() reports failure, not success: false means nothing went wrong.
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(size_on_disk(), 4097u);
    EXPECT_FALSE(out.flush());  // nothing buffered: false, failed unchanged
}

TEST_F(BufferedFileTest, BlocksLargerThanTheBufferPassStraightThrough) {
    BufferedFile out(file);
    const std::vector<std::uint8_t> exact(4096, 1), large(4097, 2);
    out.write_bytes(exact.data(), exact.size());
    EXPECT_EQ(size_on_disk(), 0u);
    EXPECT_EQ(out.buffered(), 4096u);
    // The 4096 buffered bytes must go out before the block to keep their order; the block then
    // follows without being buffered, 8193 bytes in all.
    out.write_bytes(large.data(), large.size());
    EXPECT_EQ(size_on_disk(), 4096u + 4097u);
    EXPECT_EQ(out.buffered(), 0u);
    EXPECT_FALSE(out.failed());
}

TEST_F(BufferedFileTest, SeekGoesBackToFillInAHeader) {
    BufferedFile out(file);
    out.write_fill(16, 0);
    // Bytes 4 to 11 are overwritten, so the position ends at 12 while the file keeps its 16 bytes.
    out.seek(4);
    const std::uint8_t field[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    out.write_bytes(field, 8);
    EXPECT_EQ(out.position(), 12u);
    out.flush();
    const auto bytes = contents();
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[11], 8);
    EXPECT_EQ(bytes[12], 0);
}

TEST_F(BufferedFileTest, TextsCountLinesAndWideTextsAreLittleEndian) {
    BufferedFile out(file);
    out.write_text("a\nb\nc", 5);
    EXPECT_EQ(out.line(), 3u);
    out.write_bom();
    out.write_wide(u"Я\n");
    out.write_repeat(u'-', 3);
    out.write_format(u"%s=%d", u"x", 5);
    EXPECT_EQ(out.line(), 4u);
    out.flush();
    const std::vector<std::uint8_t> want = {'a',  '\n', 'b', '\n', 'c', 0xFF, 0xFE, 0x2F,
                                            0x04, '\n', 0,   '-',  0,   '-',  0,    '-',
                                            0,    'x',  0,   '=',  0,   '5',  0};
    EXPECT_EQ(contents(), want);
}

TEST_F(BufferedFileTest, OverlongFormatWritesNothing) {
    BufferedFile out(file);
    // Text that is too long is dropped whole, not cut; 512 characters still fit and take two bytes
    // each.
    out.write_format(u"%s", std::u16string(600, u'x'));
    EXPECT_EQ(out.position(), 0u);
    out.write_format(u"%s", std::u16string(512, u'x'));
    EXPECT_EQ(out.position(), 1024u);
}

TEST(BufferedFile, AShortWriteIsRemembered) {
    // On Linux every write to this device fails for lack of space.
    platform::File full = platform::File::open(u"/dev/full", platform::File::Mode::open_existing);
    ASSERT_TRUE(full.is_open());
    BufferedFile out(full);
    out.write_fill(100, 1);
    // The 100 bytes are only buffered so far, so no write has failed yet.
    EXPECT_FALSE(out.failed());
    EXPECT_TRUE(out.flush());
    EXPECT_TRUE(out.failed());
    const std::vector<std::uint8_t> large(5000, 1);
    out.write_bytes(large.data(), large.size());
    EXPECT_TRUE(out.failed());
}

}  // namespace
}  // namespace tarvo::util
