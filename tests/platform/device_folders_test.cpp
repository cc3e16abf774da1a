#include "platform/device_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text.h"
#include "support/temp_folder.h"

namespace tarvo::platform {
namespace {

// Built, the language files lie beside the program; installed, in the data
// folder next to its bin folder, however deep the tree was unpacked.
TEST(ResourceFolderTest, InstalledTreeBeforeTheProgramsOwnFolder) {
    test::TempFolder root;
    const std::filesystem::path bin = root.path() / "unpacked" / "usr" / "bin";
    std::filesystem::create_directories(bin);
    const std::u16string program = from_utf8(bin.string());
    EXPECT_EQ(resource_folder(program), program);

    const std::filesystem::path share = root.path() / "unpacked" / "usr" / "share" / "tarvo";
    std::filesystem::create_directories(share);
    EXPECT_EQ(resource_folder(program), from_utf8(share.string()));
}

}  // namespace
}  // namespace tarvo::platform
