// The program itself, started as a user starts it, with a temporary device
// root and no display (the offscreen platform).
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>
#include <memory>

#include "platform/registry.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace tarvo::app {
namespace {

class Program : public ::testing::Test {
  protected:
    std::unique_ptr<QProcess> start(QStringList args = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVO_HOME", QString::fromStdString(home.path().string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString(home.file("data")));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LANG", "ru_RU.UTF-8");
        // No receiver search: the machine's own serial ports stay untouched.
        env.insert("TARVO_COM1", "/dev/tarvo-test-none");
        p->setProcessEnvironment(env);
        p->start(TARVO_PROGRAM, args);
        return p;
    }

    // The running program has written its start-up settings.
    bool wait_until_running() {
        for (int i = 0; i < 100; ++i) {
            QThread::msleep(100);
            platform::registry::use_database(home.file16("registry.db"));
            const auto key = platform::RegistryKey::open(platform::Hive::current_user,
                                                         u"Software\\Tarvo\\GisTarvo");
            if (key && key.query_string(u"PathZazu")) {
                return true;
            }
        }
        return false;
    }

    std::optional<std::uint32_t> safe_exit() {
        platform::registry::use_database(home.file16("registry.db"));
        return platform::RegistryKey::open(platform::Hive::current_user,
                                           u"Software\\Tarvo\\GisTarvo")
            .query_dword(u"SafeExit");
    }

    test::TempFolder home;
};

TEST_F(Program, RunsOnceAndASecondStartOnlyRaisesIt) {
    auto first = start();
    ASSERT_TRUE(wait_until_running());
    EXPECT_EQ(safe_exit(), 0u);  // false while it runs
    EXPECT_TRUE(std::filesystem::exists(home.file("data/applications/Tarvo Vaza.desktop")));
    EXPECT_TRUE(std::filesystem::exists(home.file("data/fonts/GOTHICB.TTF")));

    auto second = start({"/maps/some.trv"});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 255);         // the program's -1
    EXPECT_FALSE(first->waitForFinished(300));  // still running

    // Killed: no orderly exit, so "SafeExit" stays false for the next start.
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    first->waitForFinished();
    EXPECT_EQ(safe_exit(), 0u);
}

}  // namespace
}  // namespace tarvo::app
