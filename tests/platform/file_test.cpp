/*
 * Tests that create_folders makes a whole chain of folders, succeeds again when the chain exists,
 * and fails when a regular file stands where a folder is needed.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text.h"
#include "support/temp_folder.h"

namespace tarvo::platform {
namespace {

TEST(CreateFoldersTest, MakesEveryMissingFolderOnTheWay) {
    test::TempFolder root;
    const std::filesystem::path deep = root.path() / "a" / "b" / "c";
    EXPECT_TRUE(create_folders(from_utf8(deep.string())));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // Already there is no failure.
    EXPECT_TRUE(create_folders(from_utf8(deep.string())));
}

TEST(CreateFoldersTest, AFileInTheWayIsAFailure) {
    test::TempFolder root;
    std::filesystem::create_directories(root.path() / "a");
    // The temporary File creates "file" and closes it at once, so "b" below would need a regular
    // file as its parent.
    File::open(from_utf8((root.path() / "a" / "file").string()), File::Mode::create_always);
    EXPECT_FALSE(create_folders(from_utf8((root.path() / "a" / "file" / "b").string())));
}

}  // namespace
}  // namespace tarvo::platform
