/*
 * Exercises the registry store through RegistryKey handles: create or open a key under a hive,
 * write and read typed values through the handle, then check the outcome from a second handle, a
 * new connection or another process. The tests share the database chosen by
 * registry::use_database, which is process-wide state: a test that switches it affects the calls
 * that follow. The last test goes further and starts a separate writer program, kills it, and
 * inspects the file it leaves both with plain SQLite and through the registry calls.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <thread>

#include "platform/text.h"
#include "support/temp_folder.h"

namespace tarvo::platform {
namespace {

class Registry : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so each has its own home. Two tests
    // take database paths from it.
    test::TempHome home;
};

TEST_F(Registry, KeysAndValuesIgnoreCase) {
    const RegistryKey key = RegistryKey::create(Hive::current_user, u"Software\\Tarvo\\GisTarvo");
    ASSERT_TRUE(key);
    EXPECT_TRUE(key.set_dword(u"MapZoom", 12));
    const RegistryKey again = RegistryKey::open(Hive::current_user, u"SOFTWARE\\tarvo\\gistarvo");
    ASSERT_TRUE(again);
    EXPECT_EQ(again.query_dword(u"mapzoom"), 12u);
    EXPECT_TRUE(again.set_dword(u"MAPZOOM", 13));  // the same value, not a second one
    EXPECT_EQ(key.query_dword(u"MapZoom"), 13u);
    // The first spelling is kept: writing MAPZOOM changed the number but not the stored name, and
    // index 1 is empty because no second value was added.
    EXPECT_EQ(key.value_name(0), u"MapZoom");
    EXPECT_FALSE(key.value_name(1));
    // The hives are separate trees, and open, unlike create, does not make a key that is absent.
    EXPECT_FALSE(RegistryKey::open(Hive::local_machine, u"Software\\Tarvo\\GisTarvo"));
}

TEST_F(Registry, ValuesKeepTheirTypeAndBytes) {
    const RegistryKey key = RegistryKey::create(Hive::current_user, u"Software\\Test");
    const std::uint8_t blob[] = {0, 1, 2, 255};
    key.set_binary(u"Blob", blob);
    key.set_string(u"Name", u"Карта");
    key.set_string(u"Empty", u"");
    key.set_binary(u"Nothing", {});

    const auto b = key.query(u"Blob");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->type, ValueType::binary);
    EXPECT_EQ(b->data, std::vector<std::uint8_t>(blob, blob + 4));
    const auto s = key.query(u"Name");
    EXPECT_EQ(s->type, ValueType::sz);
    EXPECT_EQ(s->data.size(), 12u);  // five characters and the terminating zero
    EXPECT_EQ(key.query_string(u"Name"), u"Карта");
    EXPECT_EQ(key.query(u"Empty")->data.size(), 2u);
    EXPECT_EQ(key.query_string(u"Empty"), u"");
    // A value with no bytes still exists: query returns an entry whose data is empty, whereas a
    // missing name returns nothing at all.
    EXPECT_TRUE(key.query(u"Nothing")->data.empty());
    // Typed reads do not convert. Asking for a number from a string, or for a string from binary
    // data, gives nothing even though the value is there.
    EXPECT_FALSE(key.query_dword(u"Name"));
    EXPECT_FALSE(key.query_string(u"Blob"));
    EXPECT_FALSE(key.query(u"Missing"));
}

TEST_F(Registry, EnumerationFollowsCreationOrder) {
    const RegistryKey key =
        RegistryKey::create(Hive::local_machine, u"Software\\Tarvo\\MapCollections");
    // The names are in neither alphabetical nor reverse order, so a sorted enumeration could not
    // pass by chance. Values and subkeys take the same names because they are listed separately.
    for (const char16_t* name : {u"Zeta", u"alpha", u"Mid"}) {
        key.set_dword(name, 1);
        key.create_subkey(name);
    }
    key.set_dword(u"Zeta", 2);  // rewriting keeps its place
    std::vector<std::u16string> values, subkeys;
    // Indexes run from 0 without gaps, so the first index that gives no name ends the list.
    for (std::uint32_t i = 0; auto n = key.value_name(i); ++i) {
        values.push_back(*n);
    }
    for (std::uint32_t i = 0; auto n = key.subkey_name(i); ++i) {
        subkeys.push_back(*n);
    }
    const std::vector<std::u16string> want = {u"Zeta", u"alpha", u"Mid"};
    EXPECT_EQ(values, want);
    EXPECT_EQ(subkeys, want);

    EXPECT_TRUE(key.remove_value(u"ALPHA"));
    EXPECT_FALSE(key.remove_value(u"alpha"));
    // Indexes close up after a removal: with alpha gone from position 1, Mid moves from 2 to 1.
    EXPECT_EQ(key.value_name(1), u"Mid");
}

TEST_F(Registry, RemovingAKeyTakesItsSubKeysAndValues) {
    // Creating a nested path also creates the keys above it, which is why A\B can be opened two
    // lines below.
    const RegistryKey top = RegistryKey::create(Hive::current_user, u"A\\B\\C");
    top.set_dword(u"v", 1);
    const RegistryKey b = RegistryKey::open(Hive::current_user, u"A\\B");
    b.create_subkey(u"D\\E").set_string(u"x", u"y");
    // The path is given in lower case on purpose: removal has to match names without regard to
    // case, just as open does, and reach both C and D\E below the key.
    EXPECT_TRUE(RegistryKey::remove(Hive::current_user, u"a\\b"));
    EXPECT_FALSE(RegistryKey::open(Hive::current_user, u"A\\B\\C"));
    EXPECT_FALSE(RegistryKey::open(Hive::current_user, u"A\\B\\D\\E"));
    EXPECT_TRUE(RegistryKey::open(Hive::current_user, u"A"));
    // A handle to a removed key reads nothing and writes nothing.
    EXPECT_FALSE(top.query(u"v"));
    EXPECT_FALSE(top.set_dword(u"v", 2));
    EXPECT_FALSE(RegistryKey::remove(Hive::current_user, u""));
}

TEST_F(Registry, ValuesPersistAcrossConnections) {
    RegistryKey::create(Hive::current_user, u"Software\\Tarvo\\GisTarvo").set_dword(u"Page", 3);
    registry::use_database(home.file16("registry.db"));  // a new connection to the same file
    EXPECT_EQ(
        RegistryKey::open(Hive::current_user, u"Software\\Tarvo\\GisTarvo").query_dword(u"Page"),
        3u);
}

TEST_F(Registry, SerialDriverKeysAreReadOnly) {
    ::setenv("TARVO_COM7", "/dev/null", 1);  // a character device stands in for a port
    // Must run while the variable is set, since the port key tested below comes from this refresh.
    // The variable is cleared straight after so that it does not leak into later tests.
    registry::refresh_serial_driver_keys();
    ::unsetenv("TARVO_COM7");
    const RegistryKey builtin = RegistryKey::open(Hive::local_machine, u"Drivers\\BuiltIn");
    ASSERT_TRUE(builtin);
    std::optional<RegistryKey> port;
    // The subkey's name is not assumed. The port is recognised by its Index value, 7 for COM7.
    for (std::uint32_t i = 0; auto name = builtin.subkey_name(i); ++i) {
        const RegistryKey k = builtin.open_subkey(*name);
        if (k.query_dword(u"Index") == 7u) {
            port = k;
        }
    }
    ASSERT_TRUE(port);
    EXPECT_EQ(port->query_string(u"Prefix"), u"COM");
    EXPECT_TRUE(port->query_string(u"Dll"));
    EXPECT_FALSE(port->set_dword(u"Index", 3));
    EXPECT_FALSE(port->remove_value(u"Prefix"));
    EXPECT_FALSE(builtin.create_subkey(u"Mine"));
    EXPECT_FALSE(RegistryKey::remove(Hive::local_machine, u"Drivers\\BuiltIn"));
    // The refused write of 3 must also have left the stored number alone.
    EXPECT_EQ(port->query_dword(u"Index"), 7u);
}

TEST_F(Registry, ConcurrentReadersSeeWholeValues) {
    const RegistryKey key = RegistryKey::create(Hive::current_user, u"Software\\Tarvo\\GisTarvo");
    // Written before the readers start, so a reader that finds no value has met a real gap during
    // a rewrite and counts it as bad.
    key.set_string(u"Text", u"aaaa");
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!done) {
                const auto t = key.query_string(u"Text");
                // The two texts differ in both length and letters, so a mixed or cut value, such
                // as bbbb, matches neither.
                if (!t || (*t != u"aaaa" && *t != u"bbbbbbbb")) {
                    ++bad;
                }
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        key.set_string(u"Text", i % 2 ? u"aaaa" : u"bbbbbbbb");
    }
    // The readers loop until this is set, so it has to come before the joins or they would never
    // return.
    done = true;
    for (auto& t : readers) {
        t.join();
    }
    EXPECT_EQ(bad, 0);
}

// A writer process killed at a random moment, several times over, never
// leaves a damaged database and never loses a value it saw committed.
TEST_F(Registry, SurvivesAWriterKilledWhileWriting) {
    const std::string db_path = home.file("killed.db");
    // The fixed seed repeats the same acknowledgement counts on each run; the exact instant of the
    // kill still depends on scheduling.
    std::mt19937 random(12345);
    // The writer is started at this number plus one, so the first round begins at counter 0.
    long last_committed = -1;
    for (int round = 0; round < 5; ++round) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            ::dup2(pipe_fds[1], STDOUT_FILENO);
            ::execl(TARVO_REGISTRY_WRITER, TARVO_REGISTRY_WRITER, db_path.c_str(),
                    std::to_string(last_committed + 1).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe_fds[1]);
        // The parent's copy of the write end is closed by now, so if the writer dies early the
        // read meets end of file instead of blocking for good.
        FILE* acks = ::fdopen(pipe_fds[0], "r");
        // Between 20 and 79 acknowledgements are read before the kill.
        const int wanted = 20 + static_cast<int>(random() % 60);
        long n = 0;
        for (int i = 0; i < wanted && std::fscanf(acks, "%ld", &n) == 1; ++i) {
            last_committed = n;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::fclose(acks);
        // A failed exec (127) or a writer that gave up (1 or 2) exits normally and is caught here,
        // so the checks below judge only a writer stopped by a signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);

        ASSERT_TRUE(registry::use_database(from_utf8(db_path)));
        const RegistryKey key = RegistryKey::open(Hive::current_user, u"Software\\Tarvo\\GisTarvo");
        ASSERT_TRUE(key);
        const auto counter = key.query_dword(u"Counter");
        ASSERT_TRUE(counter);
        // The stored counter may be ahead of the last one read: the writer may have committed 44
        // while only 41 had been read from the pipe. It must not be behind.
        EXPECT_GE(static_cast<long>(*counter), last_committed) << "round " << round;
        EXPECT_TRUE(key.query(u"Blob_" + from_utf8(std::to_string(last_committed))));
        // The next round continues after what is really stored, not after what was reported, so it
        // does not write the same counters again.
        last_committed = static_cast<long>(*counter);
        // Points this process back at its own database before the next writer starts on killed.db.
        registry::use_database(home.file16("registry.db"));
    }
}

}  // namespace
}  // namespace tarvo::platform
