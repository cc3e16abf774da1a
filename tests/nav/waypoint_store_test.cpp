/*
 * Drives WaypointStore against real files in a temporary home. Most tests write bytes or create
 * waypoints, load or save, then compare the live names, the bytes on disk and the messages shown.
 * New and loaded waypoints go in at the head, and a save writes from the head, which decides the
 * order expected throughout. A save goes through a neighbouring ".new" file, so the failure tests
 * obstruct or interrupt that file and check that the old store survives. Deleted waypoints stay in
 * memory until the store is loaded afresh, and their names stay taken.
 */
#include "nav/waypoint_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "nav/detail/file_messages.h"
#include "nav/waypoint_file.h"
#include "platform/file_mapping.h"
#include "platform/paths.h"
#include "store_test_support.h"
#include "waypoint_fixtures.h"

namespace tarvo::nav {
namespace {

using test::sample_waypoint;
using test::store_bytes;

// store.waypoints() passes over deleted entries, so these are the live names, head first.
std::vector<std::u16string> names_of(const WaypointStore& store) {
    std::vector<std::u16string> names;
    for (const Waypoint& w : store.waypoints()) {
        names.push_back(w.name);
    }
    return names;
}

// Reads the bytes without a store, so the names come in file order and not in the reversed order a
// load would give.
std::vector<std::u16string> names_in_file(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::u16string> names;
    for (const Waypoint& w :
         read_waypoint_file(platform::ByteView(bytes.data(), bytes.size())).records) {
        names.push_back(w.name);
    }
    return names;
}

// Adds nothing to test::StoreTest but a suite name of its own.
class WaypointStoreTest : public test::StoreTest {};

TEST_F(WaypointStoreTest, LoadAndSaveReverseTheFileOrder) {
    const std::string path = home.file("Waypoints.bin");
    write_bytes(path, store_bytes({sample_waypoint(u"001"), sample_waypoint(u"002"),
                                   sample_waypoint(u"003")}));
    WaypointStore store(store_path());
    ASSERT_EQ(store.loadWaypoints(), WaypointStore::LoadResult::loaded);
    // Each record read is put before the earlier ones, so 003, last in the file, ends up at the
    // head.
    EXPECT_EQ(names_of(store), (std::vector<std::u16string>{u"003", u"002", u"001"}));
    ASSERT_TRUE(store.saveWaypoints());
    // The save walks from the head, so the file itself is now reversed; loading it again would
    // bring back 001 at the head.
    EXPECT_EQ(names_in_file(read_bytes(path)),
              (std::vector<std::u16string>{u"003", u"002", u"001"}));
    EXPECT_EQ(*store.waypoints().begin(), sample_waypoint(u"003"));  // every field kept
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(WaypointStoreTest, NextFreeNameFillsTheFirstGap) {
    WaypointStore store(store_path());
    EXPECT_EQ(store.nextFreeName(), u"001");
    store.createWaypoint(0, 0, 0, 0, u"001");
    store.createWaypoint(0, 0, 0, 0, u"003");
    store.createWaypoint(0, 0, 0, 0, u"2");  // only "%03d" names count
    store.createWaypoint(0, 0, 0, 0, u"0002");
    EXPECT_EQ(store.nextFreeName(), u"002");
    store.createWaypoint(0, 0, 0, 0, u"002");
    // With 001, 002 and 003 taken the search moves on to 004; the names 2 and 0002 block nothing.
    EXPECT_EQ(store.nextFreeName(), u"004");
}

TEST_F(WaypointStoreTest, AllNamesTakenGives999) {
    WaypointStore store(store_path());
    for (int n = 1; n <= 999; ++n) {
        store.createWaypoint(0, 0, 0, 0, platform::format(u"%03d", n));
    }
    // The search stops at 999 even though that name is in use, so the result is not unique once
    // the range is full.
    EXPECT_EQ(store.nextFreeName(), u"999");
}

TEST_F(WaypointStoreTest, ADeletedWaypointIsNotWrittenButKeepsItsName) {
    const std::string path = home.file("Waypoints.bin");
    WaypointStore store(store_path());
    store.createWaypoint(0, 0, 0, 0, u"001");
    // The reference must stay good after the deletion, because the checks below read the deleted
    // waypoint through it.
    Waypoint& second = store.createWaypoint(0, 0, 0, 0, u"002");
    second.flags |= Waypoint::k_has_temperature;
    second.reserved1 = {7, 7, 7};
    WaypointStore::deleteWaypoint(second);
    // Deletion adds one bit to the flags and leaves the others, and the reserved bytes beside
    // them, as they were.
    EXPECT_EQ(second.flags, Waypoint::k_deleted | Waypoint::k_has_temperature);
    EXPECT_EQ(second.reserved1, (std::array<std::uint8_t, 3>{7, 7, 7}));
    EXPECT_EQ(names_of(store), (std::vector<std::u16string>{u"001"}));
    // 002 is gone from the live list but still counts as taken, so the next name is 003.
    EXPECT_EQ(store.nextFreeName(), u"003");
    ASSERT_TRUE(store.saveWaypoints());
    EXPECT_EQ(names_in_file(read_bytes(path)), (std::vector<std::u16string>{u"001"}));

    // The file holds only 001, so a store loaded from it knows nothing of the deleted waypoint and
    // offers 002 again.
    WaypointStore restarted(store_path());
    restarted.loadWaypoints();
    EXPECT_EQ(restarted.nextFreeName(), u"002");
}

TEST_F(WaypointStoreTest, CreatedWaypointsHaveTheDefaults) {
    WaypointStore store(store_path());
    const Waypoint& w = store.createWaypoint(37.5f, 55.75f, 45366.5, 150.25f, u"Дом");
    // Fields not set here must equal those of a default-constructed Waypoint, so a new default in
    // createWaypoint has to be added to this list.
    Waypoint expected;
    expected.longitude = degrees_to_waypoint_units(37.5f);
    expected.latitude = degrees_to_waypoint_units(55.75f);
    expected.created = 45366.5;
    expected.altitude = 150.25f;
    expected.symbol = 18;
    expected.displayMode = 1;
    expected.name = u"Дом";
    EXPECT_EQ(w, expected);
    EXPECT_EQ(&w, &*store.waypoints().begin());  // at the head
}

TEST_F(WaypointStoreTest, HeaderWithALongerFixedPartLoads) {
    // The header is written by hand to declare a fixed part of 44 bytes, four more than the 40
    // that encode_waypoint_record puts before the texts.
    std::vector<std::uint8_t> bytes = {'W', 'R', 2, 44, 4};
    std::vector<std::uint8_t> record = encode_waypoint_record(sample_waypoint(u"001"));
    // The four extra bytes go between the fixed part and the texts. A reader that ignored the
    // declared length would take them for the start of the first text.
    record.insert(record.begin() + 40, {1, 2, 3, 4});
    bytes.insert(bytes.end(), record.begin(), record.end());
    write_bytes(home.file("Waypoints.bin"), bytes);
    WaypointStore store(store_path());
    ASSERT_EQ(store.loadWaypoints(), WaypointStore::LoadResult::loaded);
    ASSERT_EQ(names_of(store).size(), 1u);
    EXPECT_EQ(*store.waypoints().begin(), sample_waypoint(u"001"));
}

TEST_F(WaypointStoreTest, ARecordCutShortIsDroppedSilently) {
    std::vector<std::uint8_t> bytes =
        store_bytes({sample_waypoint(u"001"), sample_waypoint(u"002")});
    // Only the last record loses bytes, so 001 before it is still whole and must load.
    bytes.resize(bytes.size() - 3);
    write_bytes(home.file("Waypoints.bin"), bytes);
    WaypointStore store(store_path());
    EXPECT_EQ(store.loadWaypoints(), WaypointStore::LoadResult::loaded_partly);
    EXPECT_EQ(names_of(store), (std::vector<std::u16string>{u"001"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(WaypointStoreTest, MissingFileIsAnEmptyStoreWithoutMessage) {
    WaypointStore store(store_path());
    EXPECT_EQ(store.loadWaypoints(), WaypointStore::LoadResult::missing);
    EXPECT_TRUE(store.all().empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(WaypointStoreTest, WrongMagicShowsDamagedAndLoadsNothing) {
    std::vector<std::uint8_t> bytes = store_bytes({sample_waypoint(u"001")});
    // One wrong byte at the front is enough to reject the whole file, though the record after it
    // is intact.
    bytes[0] = 'X';
    write_bytes(home.file("Waypoints.bin"), bytes);
    WaypointStore store(store_path());
    EXPECT_EQ(store.loadWaypoints(), WaypointStore::LoadResult::damaged);
    EXPECT_TRUE(store.all().empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(kinds[0], platform::MessageKind::error);
    EXPECT_EQ(messages[0], platform::load_string(detail::k_text_waypoints_damaged));
    EXPECT_EQ(read_bytes(home.file("Waypoints.bin")), bytes);  // left alone
}

TEST_F(WaypointStoreTest, AFileThatCannotBeOpenedShows2001) {
    // Root opens any regular file; a socket cannot be opened by anyone.
    const std::string path = home.file("Waypoints.bin");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Socket paths have a small fixed buffer. The strict comparison leaves room for the terminator
    // that strcpy writes below.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, path.c_str());
    // Binding creates the socket's entry at the store's path; it stays there after the descriptor
    // is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    WaypointStore store(store_path());
    EXPECT_EQ(store.loadWaypoints(), WaypointStore::LoadResult::open_failed);
    ::close(fd);
    ASSERT_EQ(messages.size(), 1u);
    // ENXIO is what open() reports for a socket file.
    EXPECT_EQ(messages[0], file_message(detail::k_text_open_error, store_path(), ENXIO));
}

TEST_F(WaypointStoreTest, AFileThatCannotBeMappedShows2002) {
    // A directory can be opened for reading but not mapped, which gets past the open step and
    // fails at the next one.
    std::filesystem::create_directory(home.file("Waypoints.bin"));
    WaypointStore store(store_path());
    EXPECT_EQ(store.loadWaypoints(), WaypointStore::LoadResult::read_failed);
    ASSERT_EQ(messages.size(), 1u);
    // The expected error number is taken from the same mapping call, so the test does not depend
    // on which one the system picks for a directory.
    const int error = platform::FileMapping::open(store_path()).error();
    EXPECT_NE(error, 0);
    EXPECT_EQ(messages[0], file_message(detail::k_text_read_error, store_path(), error));
}

TEST_F(WaypointStoreTest, SavingCreatesTheFolder) {
    const std::u16string path = default_waypoints_path();
    EXPECT_EQ(platform::path_file_name(path), u"Waypoints.bin");
    EXPECT_EQ(platform::path_file_name(platform::path_folder(path)), u"GPS Tracks and Waypoints");
    WaypointStore store(path);
    // The test makes no folder before this, so the save has to create it on the way to the file.
    store.createWaypoint(1, 2, 0, 0, u"001");
    ASSERT_TRUE(store.saveWaypoints());
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::to_utf8(path)));
}

TEST_F(WaypointStoreTest, AFullDiskKeepsTheOldFileAndShows2003) {
    const std::string path = home.file("Waypoints.bin");
    const std::vector<std::uint8_t> old = store_bytes({sample_waypoint(u"001")});
    write_bytes(path, old);
    WaypointStore store(store_path());
    store.loadWaypoints();
    store.createWaypoint(0, 0, 0, 0, u"002");
    // The new file lands on a device that is always full.
    std::filesystem::create_symlink("/dev/full", path + ".new");
    EXPECT_FALSE(store.saveWaypoints());
    EXPECT_EQ(read_bytes(path), old);
    // symlink_status looks at the link itself. Following it would find /dev/full, which exists
    // whether or not the failed save removed its new file.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".new")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(kinds[0], platform::MessageKind::error);
    // The message names the store's path, not the ".new" file on which the write failed.
    EXPECT_EQ(messages[0], file_message(detail::k_text_write_error, store_path(), ENOSPC));
    // The next save, with room on the disk, goes through.
    EXPECT_TRUE(store.saveWaypoints());
    // The failed save lost nothing in memory: 002 was still at the head and is written now, before
    // the loaded 001.
    EXPECT_EQ(names_in_file(read_bytes(path)), (std::vector<std::u16string>{u"002", u"001"}));
}

TEST_F(WaypointStoreTest, AFolderThatCannotTakeTheNewFileShows2003) {
    // A file stands where the store's folder should be.
    write_bytes(home.file("blocker"), {1, 2, 3});
    WaypointStore store(home.file16("blocker/Waypoints.bin"));
    store.createWaypoint(0, 0, 0, 0, u"001");
    EXPECT_FALSE(store.saveWaypoints());
    ASSERT_EQ(messages.size(), 1u);
    // ENOTDIR comes from using the regular file "blocker" as a folder in the path.
    EXPECT_EQ(messages[0], file_message(detail::k_text_write_error, store.path(), ENOTDIR));
    EXPECT_EQ(read_bytes(home.file("blocker")), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A save that dies half-way: the child writes a store far larger than the
// file size it may write, and kills itself hard the moment it passes it.
TEST_F(WaypointStoreTest, ASaveKilledHalfWayLeavesTheOldFileIntact) {
    const std::string path = home.file("Waypoints.bin");
    const std::vector<std::uint8_t> old =
        store_bytes({sample_waypoint(u"001"), sample_waypoint(u"002")});
    write_bytes(path, old);
    // The save runs in a child because both the file size limit and the kill affect a whole
    // process; the test program must outlive them to inspect the files.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WaypointStore store(store_path());
        store.loadWaypoints();
        // Each name is 43 characters, 86 bytes in UTF-16, so the names alone come to about 172,000
        // bytes, ten times the limit set below.
        for (int n = 0; n < 2000; ++n) {
            store.createWaypoint(0, 0, 0, 0, u"a name long enough to fill the disk quickly");
        }
        ::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
        const rlimit limit{16384, 16384};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Not expected to return. If it does, the child leaves through _exit, which skips the
        // fixture's teardown and so keeps the home folder for the parent, and the signal check
        // there fails.
        store.saveWaypoints();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // Writes up to 16384 bytes succeed before the signal, so a partial new file is left behind.
    EXPECT_GT(std::filesystem::file_size(path + ".new"), 0u);  // it did die half-way
    EXPECT_EQ(read_bytes(path), old);
    // A leftover ".new" file must not keep the next start from loading the old store.
    WaypointStore after(store_path());
    EXPECT_EQ(after.loadWaypoints(), WaypointStore::LoadResult::loaded);
    EXPECT_EQ(names_of(after), (std::vector<std::u16string>{u"002", u"001"}));
}

TEST_F(WaypointStoreTest, SaveCurrentPositionSavesOnOkAndForgetsOnCancel) {
    const std::string path = home.file("Waypoints.bin");
    WaypointStore store(store_path());
    store.createWaypoint(0, 0, 0, 0, u"001");
    ASSERT_TRUE(store.saveWaypoints());
    const std::vector<std::uint8_t> before = read_bytes(path);

    // Keeps the address of the waypoint offered for editing, to look at it after the call. This
    // works because the store holds on to a cancelled waypoint and only marks it deleted.
    Waypoint* edited = nullptr;
    EXPECT_FALSE(store.saveCurrentPosition(37.5f, 55.75f, 45366.5, 120.0f, [&](Waypoint& w) {
        edited = &w;
        return false;
    }));
    ASSERT_NE(edited, nullptr);
    // The name was chosen before the edit callback ran, by the same first-gap rule as
    // nextFreeName.
    EXPECT_EQ(edited->name, u"002");
    EXPECT_TRUE(edited->deleted());
    EXPECT_EQ(read_bytes(path), before);  // cancel leaves the file unchanged
    EXPECT_EQ(names_of(store), (std::vector<std::u16string>{u"001"}));

    EXPECT_TRUE(store.saveCurrentPosition(37.5f, 55.75f, 45366.5, 120.0f, [](Waypoint& w) {
        // A change made inside the callback must reach the file, so the save has to come after it
        // returns true.
        w.description = u"edited";
        return true;
    }));
    const std::vector<std::uint8_t> after = read_bytes(path);
    const auto records = read_waypoint_file(platform::ByteView(after.data(), after.size())).records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, u"003");  // 002 stays taken by the cancelled one
    EXPECT_EQ(records[0].description, u"edited");
    EXPECT_EQ(records[0].latitude, degrees_to_waypoint_units(55.75f));
    EXPECT_EQ(records[0].altitude, 120.0f);
}

}  // namespace
}  // namespace tarvo::nav
