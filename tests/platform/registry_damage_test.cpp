// The registry against the outside world: a damaged database file, a log
// that must stay small, and values that change often without syncing the
// disk each time.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace tarvo::platform {
namespace {

// --- a VFS that counts the syncs of every file it opens ---

std::atomic<int> g_syncs{0};
// Set when counting_vfs() first runs, which has to happen before SQLite opens a file through
// counted_open.
sqlite3_vfs* g_real = nullptr;

// SQLite knows the file by its base, which must stay the first member so that the pointer can be
// cast both ways. real points to the wrapped VFS's own file object, placed right behind this
// struct in the same memory.
struct CountedFile {
    sqlite3_file base;
    sqlite3_file* real;
};

// Valid for files set up by counted_open only, since the cast checks nothing.
sqlite3_file* real_of(sqlite3_file* f) {
    return reinterpret_cast<CountedFile*>(f)->real;
}

// Closes the real file but frees nothing: the memory of both objects belongs to SQLite.
int counted_close(sqlite3_file* f) {
    return real_of(f)->pMethods->xClose(real_of(f));
}
int counted_read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return real_of(f)->pMethods->xRead(real_of(f), p, n, at);
}
int counted_write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    return real_of(f)->pMethods->xWrite(real_of(f), p, n, at);
}
int counted_truncate(sqlite3_file* f, sqlite3_int64 size) {
    return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
// Counts the call before passing it on, so a sync that fails is counted too.
int counted_sync(sqlite3_file* f, int flags) {
    ++g_syncs;
    return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int counted_size(sqlite3_file* f, sqlite3_int64* size) {
    return real_of(f)->pMethods->xFileSize(real_of(f), size);
}
int counted_lock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xLock(real_of(f), level);
}
int counted_unlock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xUnlock(real_of(f), level);
}
int counted_check(sqlite3_file* f, int* out) {
    return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int counted_control(sqlite3_file* f, int op, void* arg) {
    return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int counted_sector(sqlite3_file* f) {
    return real_of(f)->pMethods->xSectorSize(real_of(f));
}
int counted_device(sqlite3_file* f) {
    return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
}
// The four shm functions carry the shared memory of the write-ahead log. Without them SQLite could
// not use that log through this VFS in the normal way.
int counted_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
    return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, p);
}
int counted_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void counted_shm_barrier(sqlite3_file* f) {
    real_of(f)->pMethods->xShmBarrier(real_of(f));
}
int counted_shm_unmap(sqlite3_file* f, int remove) {
    return real_of(f)->pMethods->xShmUnmap(real_of(f), remove);
}

// Version 2 of the table includes the shm functions. The two null entries at the end belong to
// version 3, so SQLite does not call them.
const sqlite3_io_methods k_counted_methods = {
    2,
    counted_close,
    counted_read,
    counted_write,
    counted_truncate,
    counted_sync,
    counted_size,
    counted_lock,
    counted_unlock,
    counted_check,
    counted_control,
    counted_sector,
    counted_device,
    counted_shm_map,
    counted_shm_lock,
    counted_shm_barrier,
    counted_shm_unmap,
    nullptr,
    nullptr,
};

int counted_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    auto* counted = reinterpret_cast<CountedFile*>(f);
    // The real object starts just past this one. The room for it comes from the larger szOsFile
    // set in counting_vfs.
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    const int rc = g_real->xOpen(g_real, name, counted->real, flags, out);
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Null on
    // failure keeps it away from these wrappers.
    counted->base.pMethods = rc == SQLITE_OK ? &k_counted_methods : nullptr;
    return rc;
}

sqlite3_vfs& counting_vfs() {
    // Built once and then kept, because SQLite holds the pointer while the VFS is registered, and
    // unregistering needs the same object.
    static sqlite3_vfs vfs = [] {
        g_real = sqlite3_vfs_find(nullptr);
        // The copy keeps the other functions of the default VFS, such as deleting files. Opening
        // is replaced, and through it the calls on open files.
        sqlite3_vfs v = *g_real;
        // SQLite allocates this many bytes for a file, so it has to cover the wrapper and the real
        // object behind it.
        v.szOsFile = static_cast<int>(sizeof(CountedFile)) + g_real->szOsFile;
        v.zName = "counting";
        v.pNext = nullptr;
        v.xOpen = counted_open;
        return v;
    }();
    return vfs;
}

// --- the tests ---

class RegistryDamage : public ::testing::Test {
  protected:
    std::string db() const { return home.file("registry.db"); }
    // Goes to the database in use at the time of the call, so tests ask for the key again after
    // switching.
    RegistryKey settings_key() const {
        return RegistryKey::create(Hive::current_user, u"Software\\Tarvo\\GisTarvo");
    }
    static std::vector<char> bytes_of(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Lets go of the database so its file can be changed under it.
    void let_go() { registry::use_database(home.file16("other.db")); }

    test::TempHome home;
};

TEST_F(RegistryDamage, ADamagedDatabaseIsPutAsideAndAFreshOneUsed) {
    const std::vector<std::string> kinds = {"random bytes", "cut short"};
    for (const std::string& kind : kinds) {
        ASSERT_TRUE(registry::use_database(home.file16("registry.db")));
        const RegistryKey key = settings_key();
        // 300 values of 100 characters spread the data over many pages, so cutting the file in
        // half loses real content.
        for (int i = 0; i < 300; ++i) {
            key.set_string(u"Value" + from_utf8(std::to_string(i)), std::u16string(100, u'x'));
        }
        // The flush moves the log into the main file. The damage below is done to that file, so
        // the data must be there and not in the log.
        ASSERT_TRUE(registry::flush());
        let_go();
        if (kind == "random bytes") {
            std::ofstream(db(), std::ios::binary | std::ios::trunc) << std::string(9000, '\x5A');
        } else {
            // The beginning of the file stays intact and later pages are missing, unlike the other
            // kind, where nothing is a database.
            std::filesystem::resize_file(db(), std::filesystem::file_size(db()) / 2);
        }
        // Taken after the damage and before the registry sees the file, to compare with the copy
        // put aside.
        const std::vector<char> damaged = bytes_of(db());

        ASSERT_TRUE(registry::use_database(home.file16("registry.db"))) << kind;
        const auto copy = registry::take_damaged_copy();
        ASSERT_TRUE(copy) << kind;
        EXPECT_EQ(bytes_of(to_utf8(*copy)), damaged) << "the user's file is kept whole";
        EXPECT_FALSE(registry::take_damaged_copy()) << "told once";
        // The fresh database must hold none of the old values, and the next lines show that it can
        // be written and read.
        EXPECT_FALSE(settings_key().query(u"Value1")) << kind;
        EXPECT_TRUE(settings_key().set_dword(u"SafeExit", 1)) << kind;
        EXPECT_EQ(settings_key().query_dword(u"SafeExit"), 1u);
        // Clears the names for the next round and for the last step, which expects its own
        // numbering. remove does not throw when the file is missing.
        std::filesystem::remove(to_utf8(*copy));
        std::filesystem::remove(to_utf8(*copy) + "-wal");
    }
    // A second damaged file does not replace the first one put aside.
    let_go();
    std::ofstream(db(), std::ios::binary | std::ios::trunc) << std::string(5000, '\x01');
    // Occupies the usual name, so the new copy has to become ".damaged-2". The five bytes of
    // "older" show afterwards that this file was left alone.
    std::ofstream(db() + ".damaged") << "older";
    ASSERT_TRUE(registry::use_database(home.file16("registry.db")));
    EXPECT_EQ(registry::take_damaged_copy(), from_utf8(db() + ".damaged-2"));
    EXPECT_EQ(bytes_of(db() + ".damaged").size(), 5u);
}

TEST_F(RegistryDamage, TheLogStaysSmall) {
    const RegistryKey key = settings_key();
    std::uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        key.set_dword(u"MapXc", static_cast<std::uint32_t>(i));
        key.set_dword(u"MapYc", static_cast<std::uint32_t>(i));
        // Measured after each pair of writes, because the log can grow and be reused in between
        // and its final size would hide a peak.
        largest = std::max(largest, std::filesystem::file_size(db() + "-wal"));
    }
    // 64 pages are 262,144 bytes and the limit of 80 is 327,680. The margin leaves room for frame
    // headers and for the commit that sets off the checkpoint.
    EXPECT_LT(largest, 80u * 4096u);  // a checkpoint at least every 64 pages
    ASSERT_TRUE(registry::flush());
    EXPECT_EQ(std::filesystem::file_size(db() + "-wal"), 0u);
}

TEST_F(RegistryDamage, ValuesChangedTogetherCostOneCommitAndNoSync) {
    // The 1 makes it the default VFS. It has to be registered before the database is opened, as a
    // connection keeps the VFS it was opened with.
    ASSERT_EQ(sqlite3_vfs_register(&counting_vfs(), 1), SQLITE_OK);
    ASSERT_TRUE(registry::use_database(home.file16("registry.db")));
    const RegistryKey key = settings_key();
    // The key and both values are written once before the count is reset, so the loop measures
    // changes to existing values alone.
    key.set_dword(u"MapXc", 0);
    key.set_dword(u"MapYc", 0);
    g_syncs = 0;
    // Following a receiver: the centre moves 40 times, both values each time.
    for (int i = 1; i <= 40; ++i) {
        // Lives for one round, so its end commits the two values together: 40 commits for 80
        // writes.
        WriteBatch together;
        key.set_dword(u"MapXc", static_cast<std::uint32_t>(i));
        key.set_dword(u"MapYc", static_cast<std::uint32_t>(-i));
    }
    const int syncs = g_syncs;
    // Only a checkpoint syncs, and a burst like this needs at most one.
    EXPECT_LE(syncs, 3);
    EXPECT_EQ(key.query_dword(u"MapXc"), 40u);
    // Switching away closes the files opened through the counting VFS, which must happen before it
    // is unregistered. The database is then opened again through the usual one.
    registry::use_database(home.file16("other.db"));
    sqlite3_vfs_unregister(&counting_vfs());
    // What was committed is in the file for the next start.
    ASSERT_TRUE(registry::use_database(home.file16("registry.db")));
    // Values are unsigned 32-bit numbers, so -40 is stored as 4294967256 and compared in that
    // form.
    EXPECT_EQ(settings_key().query_dword(u"MapYc"), static_cast<std::uint32_t>(-40));
}

TEST_F(RegistryDamage, BatchesNestAndKeysCreatedInsideJoinThem) {
    const RegistryKey key = settings_key();
    {
        WriteBatch outer;
        {
            WriteBatch inner;
            key.set_dword(u"A", 1);
            // A key created inside a batch joins it.
            EXPECT_TRUE(key.create_subkey(u"Sub"));
        }
        // The inner batch has ended and the outer one is still open, yet the new key can already
        // be opened by its path.
        EXPECT_TRUE(RegistryKey::open(Hive::current_user, u"Software\\Tarvo\\GisTarvo\\Sub"));
        key.set_dword(u"B", 2);
        // commit reports whether the write succeeded, which the end of the scope cannot. It comes
        // after B, so it covers the writes of both batches.
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(key.query_dword(u"A"), 1u);
    EXPECT_EQ(key.query_dword(u"B"), 2u);
}

}  // namespace
}  // namespace tarvo::platform
