/*
 * Tests read access to files and the bounds checks on the bytes that come from them.
 * FileMapping::open gives an object even on failure, with the cause in error() as an errno value,
 * and its view() is a ByteView over the contents. File and plain_file_error are held to similar
 * rules about what counts as a regular file. ByteView is also tested alone, with offsets large
 * enough to wrap around.
 */
#include "platform/file_mapping.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "support/temp_folder.h"

namespace tarvo::platform {
namespace {

TEST(FileMapping, MapsTheWholeFile) {
    test::TempFolder dir;
    {
        std::ofstream out(dir.file("a.bin"), std::ios::binary);
        out << "GTRV\x01\x02\x03";
    }
    // The inner block above has closed the stream by now, so all seven bytes are in the file
    // before it is mapped.
    const FileMapping m = FileMapping::open(dir.file16("a.bin"));
    ASSERT_TRUE(m.is_open());
    EXPECT_EQ(m.size(), 7u);
    const ByteView v = m.view();
    EXPECT_EQ(v.read<std::uint32_t>(0), 0x56525447u);  // little-endian "GTRV"
    // Bytes 5 and 6 are 02 and 03, which give 0x0302 in little-endian order. The odd offset shows
    // that values need not be aligned.
    EXPECT_EQ(v.read<std::uint16_t>(5), 0x0302);
    EXPECT_FALSE(v.read<std::uint16_t>(6));  // one byte short of the end
    // read answers an empty optional when the range does not fit, while get and the index operator
    // throw. Four bytes from offset 4 would need offset 7, one past the last.
    EXPECT_THROW(v.get<std::uint32_t>(4), DamagedData);
    EXPECT_THROW(v[7], DamagedData);
}

TEST(FileMapping, ReportsTheSystemErrorAndMapsEmptyFiles) {
    test::TempFolder dir;
    FileMapping missing = FileMapping::open(dir.file16("missing.trv"));
    EXPECT_FALSE(missing.is_open());
    EXPECT_EQ(missing.error(), ENOENT);
    EXPECT_EQ(FileMapping::open(platform::from_utf8(dir.path().string())).error(), EISDIR);

    // The returned File is a temporary, so the new file is closed again at once and stays empty.
    File::open(dir.file16("empty"), File::Mode::create_always);
    const FileMapping empty = FileMapping::open(dir.file16("empty"));
    // mmap refuses a length of zero, so an empty file needs its own path: it counts as open and
    // has an empty view.
    EXPECT_TRUE(empty.is_open());
    EXPECT_TRUE(empty.view().empty());
    EXPECT_FALSE(empty.view().read<std::uint8_t>(0));
}

// Nothing writes to these pipes: an open or read that waited for a writer
// would hang the test instead of failing it.
TEST(FileMapping, PipesDevicesAndLinksToThemAreRefusedWithoutBlocking) {
    test::TempFolder dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.trv").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(dir.file("pipe.trv").c_str(), dir.file("link.trv").c_str()), 0);
    for (const char* name : {"pipe.trv", "link.trv"}) {
        const FileMapping m = FileMapping::open(dir.file16(name));
        EXPECT_FALSE(m.is_open()) << name;
        EXPECT_EQ(m.error(), EINVAL) << name;
        EXPECT_EQ(File::open(dir.file16(name), File::Mode::read_only).error(), EINVAL) << name;
        // Writing: EINVAL, or ENXIO when the pipe has no reader.
        for (const File::Mode mode : {File::Mode::open_existing, File::Mode::create_always}) {
            EXPECT_FALSE(File::open(dir.file16(name), mode).is_open()) << name;
        }
    }
    EXPECT_EQ(FileMapping::open(u"/dev/zero").error(), EINVAL);
    EXPECT_EQ(File::open(u"/dev/zero", File::Mode::read_only).error(), EINVAL);
}

TEST(PlainFile, OnlyARegularFileItselfIsPlain) {
    test::TempFolder dir;
    File::open(dir.file16("map.trv"), File::Mode::create_always);
    ASSERT_EQ(::symlink(dir.file("map.trv").c_str(), dir.file("link.trv").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(plain_file_error(dir.file16("map.trv")), 0);
    // The link is refused although its target is a regular file. FileMapping::open differs: for
    // the link to a pipe above it reports EINVAL, the error of the target.
    EXPECT_EQ(plain_file_error(dir.file16("link.trv")), ELOOP);
    EXPECT_EQ(plain_file_error(dir.file16("pipe")), EINVAL);
    EXPECT_EQ(plain_file_error(dir.file16("missing")), ENOENT);
    EXPECT_EQ(plain_file_error(platform::from_utf8(dir.path().string())), EISDIR);
}

TEST(ByteView, BoundsChecksSurviveHugeOffsets) {
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const ByteView v(bytes, sizeof bytes);
    // An empty range may start right at the end, offset 8 of 8, but not beyond it.
    EXPECT_TRUE(v.contains(8, 0));
    EXPECT_FALSE(v.contains(9, 0));
    // 4 + SIZE_MAX wraps to 3 and SIZE_MAX + 2 wraps to 1. A check that adds offset and count
    // first would accept both.
    EXPECT_FALSE(v.contains(4, SIZE_MAX));
    EXPECT_FALSE(v.contains(SIZE_MAX, 2));
    EXPECT_FALSE(v.sub(6, 3));
    const auto part = v.sub(6, 2);
    ASSERT_TRUE(part);
    // Offsets in a part count from its own start: its bytes are 07 and 08, hence 0x0807.
    EXPECT_EQ(part->read<std::uint16_t>(0), 0x0807);
    EXPECT_EQ(v.read<std::int32_t>(0), 0x04030201);
    // FE FF FF FF is 0xFFFFFFFE in little-endian order, which is -2 as a signed value.
    const std::uint8_t negative[4] = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ByteView(negative, 4).get<std::int32_t>(0), -2);
}

}  // namespace
}  // namespace tarvo::platform
