/*
 * Exercises the settings functions against a registry in a temporary home. They share one opened
 * key, set up by open_settings and dropped by close_settings, and a read after closing opens it
 * again; several tests use this to see what was really saved. Others go round the settings
 * functions through raw_key, to plant values of the wrong kind or to inspect the stored form. One
 * test forks a child whose disk writes fail.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/user_messages.h"

#include "platform/registry.h"
#include "platform/resources/language.h"
#include "settings/language_setting.h"
#include "support/temp_folder.h"

namespace tarvo::settings {
namespace {

using platform::Hive;
using platform::RegistryKey;

class Settings : public ::testing::Test {
  protected:
    // The member home is built before this body runs and destroyed after the destructor's body, so
    // the settings are open only while the temporary home exists.
    Settings() { open_settings(); }
    ~Settings() override { close_settings(); }

    static RegistryKey raw_key() { return RegistryKey::open(Hive::current_user, k_settings_key); }

    test::TempHome home;
};

TEST_F(Settings, MissingKeyIsCreatedByTheFirstRead) {
    close_settings();
    RegistryKey::remove(Hive::current_user, k_settings_key);
    EXPECT_FALSE(raw_key());
    // A mere read brings the key back but stores no value: the default is returned, not written.
    EXPECT_TRUE(get_bool(u"SafeExit", true));
    EXPECT_TRUE(raw_key());
    EXPECT_FALSE(raw_key().value_name(0));  // created empty
}

TEST_F(Settings, NumbersAndFlags) {
    EXPECT_EQ(get_dword(u"MapZoom", 10), 10u);
    set_dword(u"MapZoom", 14);
    EXPECT_EQ(get_dword(u"MapZoom", 10), 14u);
    // The registry holds unsigned numbers, so -3 is stored as 0xFFFFFFFD and the cast on reading
    // restores the sign.
    set_dword(u"MapDetail", static_cast<std::uint32_t>(-3));
    EXPECT_EQ(static_cast<std::int32_t>(get_dword(u"MapDetail", 0)), -3);

    // Any value other than zero reads as true, while set_bool stores exactly 1.
    raw_key().set_dword(u"KeepVisible", 5);
    EXPECT_TRUE(get_bool(u"KeepVisible", false));
    set_bool(u"KeepVisible", true);
    EXPECT_EQ(raw_key().query_dword(u"KeepVisible"), 1u);
    set_bool(u"KeepVisible", false);
    EXPECT_FALSE(get_bool(u"KeepVisible", true));
}

TEST_F(Settings, WrongTypeOrSizeReadsAsTheDefault) {
    raw_key().set_string(u"Page", u"2");
    EXPECT_EQ(get_dword(u"Page", 0), 0u);
    const std::uint8_t three[] = {1, 2, 3};
    // The type is right but the size is not: a DWORD has four bytes. Such a value reads as the
    // default, like one of another type.
    raw_key().set(u"MapZoom", platform::ValueType::dword, three);
    EXPECT_EQ(get_dword(u"MapZoom", 10), 10u);
    raw_key().set_dword(u"MapFileName", 7);
    EXPECT_EQ(get_string(u"MapFileName", 260, u"default"), u"default");
    // The next write of the right kind replaces it.
    set_dword(u"Page", 1);
    EXPECT_EQ(get_dword(u"Page", 0), 1u);
}

TEST_F(Settings, TextsFitTheCallersBuffer) {
    set_string(u"MapGauge_0", u"speed");
    EXPECT_EQ(get_string(u"MapGauge_0", 32, u"none"), u"speed");
    set_string(u"MapGauge_1", std::u16string(31, u'a'));  // 31 + terminating zero fits 32
    EXPECT_EQ(get_string(u"MapGauge_1", 32, u"none"), std::u16string(31, u'a'));
    // 32 characters and the terminating zero need 33 places. A text that does not fit gives the
    // default and is not cut short.
    set_string(u"MapGauge_2", std::u16string(32, u'a'));
    EXPECT_EQ(get_string(u"MapGauge_2", 32, u"none"), u"none");
    EXPECT_EQ(get_string(u"Missing", 32), u"");

    set_string(u"MapFileName", u"");
    // An empty text is stored as its terminating zero, two bytes. That keeps it apart from a
    // missing value, so it reads back as empty and not as the default.
    EXPECT_EQ(raw_key().query(u"MapFileName")->data.size(), 2u);
    EXPECT_EQ(get_string(u"MapFileName", 260, u"default"), u"");
}

TEST_F(Settings, ResetAllRemovesValuesAndKeepsSubKeys) {
    // With this many values, a reset that skipped entries as their indexes shift during removal
    // would leave some behind.
    for (int i = 0; i < 40; ++i) {
        set_dword(u"Value" + std::u16string(1, static_cast<char16_t>(u'A' + i)), 1);
    }
    raw_key().create_subkey(u"Child").set_dword(u"Kept", 1);
    reset_all();
    EXPECT_FALSE(raw_key().value_name(0));
    EXPECT_EQ(raw_key().subkey_name(0), u"Child");
    EXPECT_EQ(raw_key().open_subkey(u"Child").query_dword(u"Kept"), 1u);
}

TEST_F(Settings, WithoutAKeyReadsAnswerDefaultsAndWritesDoNothing) {
    close_settings();
    // A registry that cannot be opened: every read falls back.
    platform::registry::use_database(u"/proc/tarvo-no-such-folder/registry.db");
    // Opening fails here without an error to the caller, and the calls below, reset_all included,
    // must cope with having no key.
    open_settings();
    set_dword(u"MapZoom", 3);
    EXPECT_EQ(get_dword(u"MapZoom", 10), 10u);
    EXPECT_EQ(get_string(u"MapFileName", 260, u"x"), u"x");
    reset_all();
}

TEST_F(Settings, TheLanguageIsTheLowHalfOfItsValueOrTheUsersDefault) {
    EXPECT_EQ(language_setting(), platform::user_default_language()) << "not chosen yet";
    // Only the low 16 bits count: 0x00010409 gives 0x0409.
    set_dword(u"Language", 0x00010409);
    EXPECT_EQ(language_setting(), 0x0409);
    set_dword(u"Language", 1049);
    EXPECT_EQ(language_setting(), 1049);
}

// A full disk, as the file-size limit makes it: the writes fail, the user is
// told once for the whole run, and what was saved before stays.
TEST_F(Settings, ChangesThatCannotBeSavedAreToldOnce) {
    set_dword(u"MapZoom", 7);
    // The 7 must be on disk before the fork, since it is the value expected to survive the child's
    // failed writes.
    platform::registry::flush();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A connection of its own, not the parent's.
        close_settings();
        platform::registry::use_database(home.file16("registry.db"));
        open_settings();
        int told = 0;
        // A warning counts 1 and any other kind 100, so an exit status of 1 means one warning and
        // nothing else.
        platform::set_message_handler([&told](platform::MessageKind kind, std::u16string_view) {
            told += kind == platform::MessageKind::warning ? 1 : 100;
            return false;
        });
        ::signal(SIGXFSZ, SIG_IGN);
        // With a limit of zero, writes to files fail. SIGXFSZ is ignored first because its default
        // action would end the child before the error could be reported.
        const rlimit full{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &full);
        for (int i = 0; i < 20; ++i) {
            set_string(u"Big", std::u16string(20000, u'a' + static_cast<char16_t>(i)));
            set_dword(u"MapZoom", 12);
        }
        ::_exit(told);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Closing makes the reads below open the registry afresh. The limit of 30000 exceeds the 20000
    // characters written, so "none" means that the text is absent, not that it is too long.
    close_settings();
    EXPECT_EQ(get_dword(u"MapZoom", 0), 7u);
    EXPECT_EQ(get_string(u"Big", 30000, u"none"), u"none");
}

TEST_F(Settings, ValuesChangedTogetherAreSavedTogether) {
    {
        // The group lasts until the closing brace, so it has ended before the settings are closed
        // and read again.
        const ChangeGroup together;
        set_dword(u"MapXc", 5);
        set_dword(u"MapYc", 6);
    }
    close_settings();
    EXPECT_EQ(get_dword(u"MapXc", 0), 5u);
    EXPECT_EQ(get_dword(u"MapYc", 0), 6u);
}

TEST_F(Settings, NumbersAreKeptWithinTheirRange) {
    struct Case {
        std::uint32_t stored;
        std::int32_t read;
    };
    // The stored number is taken as signed before it is limited to 0 to 26: 0xFFFFFFFF is -1 and
    // gives 0, while 0x7FFFFFFF is large and positive and gives 26.
    for (const Case c : {Case{5, 5}, Case{27, 26}, Case{0x80000000u, 0}, Case{0xFFFFFFFFu, 0},
                         Case{0x7FFFFFFFu, 26}}) {
        set_dword(u"MapZoom", c.stored);
        EXPECT_EQ(get_number(u"MapZoom", 10, 0, 26), c.read) << c.stored;
    }
    EXPECT_EQ(get_number(u"Missing", 10, 0, 26), 10);
    // The default is held to the range as well, so 99 comes back as 26.
    EXPECT_EQ(get_number(u"Missing", 99, 0, 26), 26);
}

}  // namespace
}  // namespace tarvo::settings
