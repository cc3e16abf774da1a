#include "platform/device_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial_devices.h"
#include "support/temp_folder.h"

namespace tarvo::platform {
namespace {

// The far end of a pseudo-terminal: closing it makes the device go away.
class Terminal {
  public:
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            path_ = ::ptsname(master_);
        }
    }
    ~Terminal() { close(); }
    void close() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }
    const std::string& path() const { return path_; }

  private:
    int master_ = -1;
    std::string path_;
};

std::string describe(const std::vector<DeviceChange>& changes) {
    std::string text;
    for (const DeviceChange& c : changes) {
        text += (c.attached ? "+COM" : "-COM") + std::to_string(c.com) + " ";
    }
    return text;
}

class DeviceWatchTest : public ::testing::Test {
  protected:
    void TearDown() override { ::unsetenv("TARVO_COM7"); }

    tarvo::test::TempFolder top;   // stands for /dev
    tarvo::test::TempFolder home;  // holds the link's own folder
};

// A bound link in a folder that goes and comes, as udev's /dev/serial/by-id
// does with the last device: followed by the number it is bound to.
TEST_F(DeviceWatchTest, BoundLinkIsFollowedThroughItsFolderGoingAndComing) {
    Terminal device;
    ASSERT_FALSE(device.path().empty());
    const std::filesystem::path folder = home.path() / "serial" / "by-id";
    const std::filesystem::path link = folder / "usb-Receiver-if00";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(device.path(), link);
    ::setenv("TARVO_COM7", link.c_str(), 1);
    // The device behind the link answers to the link's number.
    EXPECT_EQ(com_number_of(device.path()), 7);

    DeviceWatch watch = DeviceWatch::open(top.path().string());
    ASSERT_TRUE(watch.is_open());
    EXPECT_EQ(describe(watch.take_changes()), "");

    std::filesystem::remove_all(home.path() / "serial");
    EXPECT_EQ(describe(watch.take_changes()), "-COM7 ");
    EXPECT_EQ(describe(watch.take_changes()), "");

    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(device.path(), link);
    EXPECT_EQ(describe(watch.take_changes()), "+COM7 ");

    // Gone and back between two looks: both are told.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(device.path(), link);
    EXPECT_EQ(describe(watch.take_changes()), "-COM7 +COM7 ");

    // The device goes while the link stays.
    device.close();
    EXPECT_EQ(describe(watch.take_changes()), "-COM7 ");
}

TEST_F(DeviceWatchTest, SerialNodesOfTheFolderAreReported) {
    ::setenv("TARVO_COM7", (top.path() / "ttyUSB7").c_str(), 1);
    DeviceWatch watch = DeviceWatch::open(top.path().string());
    ASSERT_TRUE(watch.is_open());
    Terminal bound, other;
    std::filesystem::create_symlink(bound.path(), top.path() / "ttyUSB7");
    std::filesystem::create_symlink(other.path(), top.path() / "ttyS9");  // no number
    std::filesystem::create_symlink(other.path(), top.path() / "notes");  // not a port
    EXPECT_EQ(describe(watch.take_changes()), "+COM0 +COM7 ");
    std::filesystem::remove(top.path() / "ttyS9");
    EXPECT_EQ(describe(watch.take_changes()), "-COM0 ");
}

}  // namespace
}  // namespace tarvo::platform
