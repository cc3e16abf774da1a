// The program itself, started as a user starts it, with a temporary device
// root and no display (the offscreen platform).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"
#include "support/program_environment.h"
#include "support/stored_settings.h"
#include "support/temp_folder.h"

namespace tarvo::app {
namespace {

class Program : public ::testing::Test {
  protected:
    QProcessEnvironment environment() const {
        QProcessEnvironment env = tarvo::test::program_environment(home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LANG", "ru_RU.UTF-8");
        return env;
    }

    std::unique_ptr<QProcess> start(QStringList args = {}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->start(TARVO_PROGRAM, args);
        return p;
    }

    // The running program has written its start-up settings.
    bool wait_until_running() {
        for (int i = 0; i < 100; ++i) {
            QThread::msleep(100);
            if (test::settings_key_of(home).query_string(u"PathZazu")) {
                return true;
            }
        }
        return false;
    }

    // A headless run: the window is saved after a moment and the program
    // leaves through the orderly Exit. Answers the exit code and what the
    // program wrote on standard error.
    std::pair<int, std::string> run_headless(QStringList args = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        env.insert("TARVO_SCREENSHOT", QString::fromStdString(home.file("shot.png")));
        env.insert("TARVO_SCREENSHOT_AFTER_MS", "300");
        p->setProcessEnvironment(env);
        p->start(TARVO_PROGRAM, args);
        if (!p->waitForFinished(30000)) {
            p->kill();
            p->waitForFinished();
            return {-100, "did not finish"};
        }
        return {p->exitCode(), p->readAllStandardError().toStdString()};
    }

    void set_dword(const char16_t* name, std::uint32_t value) {
        test::set_stored_dword(home, name, value);
    }

    std::optional<std::uint32_t> dword(const char16_t* name) {
        return test::stored_dword(home, name);
    }

    std::optional<std::uint32_t> safe_exit() { return dword(u"SafeExit"); }

    test::TempFolder home;
};

TEST_F(Program, RunsOnceAndASecondStartOnlyRaisesIt) {
    set_dword(u"ScanCOMPorts", 0);
    auto first = start();
    ASSERT_TRUE(wait_until_running());
    EXPECT_EQ(safe_exit(), 0u);  // false while it runs
    EXPECT_TRUE(std::filesystem::exists(home.file("data/applications/Tarvo Vaza.desktop")));
    EXPECT_TRUE(std::filesystem::exists(home.file("data/fonts/GOTHICB.TTF")));
    // The single-instance socket lives in the device root: a killed instance
    // leaves nothing outside it.
    EXPECT_TRUE(std::filesystem::is_socket(home.file("tarvo.socket")));

    auto second = start({"/maps/some.trv"});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 255);         // the program's -1
    EXPECT_FALSE(first->waitForFinished(300));  // still running

    // Killed: no orderly exit, so "SafeExit" stays false for the next start.
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    first->waitForFinished();
    EXPECT_EQ(safe_exit(), 0u);
}

// A root that cannot be written is not "another copy runs": the user is told
// why, and the start ends with 1 before anything is touched.
TEST_F(Program, ADeviceRootThatCannotBeUsedIsReportedAndEndsWithOne) {
    std::ofstream(home.file("file")) << "not a folder";
    std::vector<std::string> roots = {home.file("file/root"), home.file("file")};
    if (::geteuid() != 0) {  // permissions do not stop root
        std::filesystem::create_directory(home.file("read-only"));
        std::filesystem::permissions(
            home.file("read-only"),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        roots.push_back(home.file("read-only"));
    }
    for (const std::string& root : roots) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        env.insert("TARVO_HOME", QString::fromStdString(root));
        env.insert("TARVO_SCREENSHOT", QString::fromStdString(home.file("shot.png")));
        p->setProcessEnvironment(env);
        p->start(TARVO_PROGRAM, {});
        ASSERT_TRUE(p->waitForFinished(10000));
        EXPECT_EQ(p->exitCode(), 1) << root;
        const std::string errors = p->readAllStandardError().toStdString();
        EXPECT_NE(errors.find("нельзя записывать"), std::string::npos) << errors;
        EXPECT_NE(errors.find(root), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(home.file("data/applications/Tarvo Vaza.desktop")));
        EXPECT_FALSE(std::filesystem::exists(home.file("shot.png")));
    }
    std::error_code ignored;
    std::filesystem::permissions(home.file("read-only"), std::filesystem::perms::owner_all,
                                 ignored);
}

// Nothing ever writes to the pipe: a start that opened it would hang with the
// instance lock held.
TEST_F(Program, ARememberedMapThatIsAPipeIsRefusedAtOnce) {
    set_dword(u"ScanCOMPorts", 0);
    ASSERT_EQ(::mkfifo(home.file("pipe.trv").c_str(), 0600), 0);
    test::settings_key_of(home).set_string(u"MapFileName",
                                           platform::from_utf8(home.file("pipe.trv")));
    const auto [code, errors] = run_headless();
    EXPECT_EQ(code, 0) << errors;
    EXPECT_NE(errors.find("Не удается открыть файл"), std::string::npos) << errors;
    EXPECT_EQ(test::settings_key_of(home).query_string(u"MapFileName"), u"");
}

TEST_F(Program, ADamagedRegistryIsPutAsideAndTheStartSaysSo) {
    set_dword(u"ScanCOMPorts", 0);
    platform::registry::use_database(home.file16("elsewhere.db"));
    std::ofstream(home.file("registry.db"), std::ios::binary | std::ios::trunc)
        << std::string(20000, '\x17');
    const auto [code, errors] = run_headless();
    EXPECT_EQ(code, 0) << errors;
    EXPECT_NE(errors.find("registry.db.damaged"), std::string::npos) << errors;
    std::ifstream kept(home.file("registry.db.damaged"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), std::string(20000, '\x17'));
    EXPECT_EQ(safe_exit(), 1u);  // the fresh registry works
}

TEST_F(Program, ExitInOrderMarksTheRunSafe) {
    set_dword(u"ScanCOMPorts", 0);
    const auto [code, errors] = run_headless();
    EXPECT_EQ(code, 0) << errors;
    EXPECT_EQ(safe_exit(), 1u);
    EXPECT_TRUE(std::filesystem::file_size(home.file("shot.png")) > 1000);
}

TEST_F(Program, AfterAKillTheNextStartWarnsOnce) {
    set_dword(u"ScanCOMPorts", 0);
    const std::string warning = "Программа в последний раз была закрыта аварийно.";
    auto first = start();
    ASSERT_TRUE(wait_until_running());
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    first->waitForFinished();

    const auto [code, errors] = run_headless();
    EXPECT_EQ(code, 0);
    EXPECT_NE(errors.find(warning), std::string::npos) << errors;
    const auto [again, quiet] = run_headless();  // that run ended in order
    EXPECT_EQ(again, 0);
    EXPECT_EQ(quiet.find(warning), std::string::npos) << quiet;
}

// Nobody named a platform and there is no display: the headless run picks
// the offscreen one by itself instead of aborting in Qt.
TEST_F(Program, AHeadlessRunNeedsNoDisplay) {
    set_dword(u"ScanCOMPorts", 0);
    QProcessEnvironment env = environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        env.remove(name);
    }
    env.insert("TARVO_SCREENSHOT", QString::fromStdString(home.file("shot.png")));
    env.insert("TARVO_SCREENSHOT_AFTER_MS", "300");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(TARVO_PROGRAM, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(std::filesystem::exists(home.file("shot.png")));
}

TEST_F(Program, StoredPagePastTheEndOpensTheLastPage) {
    set_dword(u"ScanCOMPorts", 0);
    set_dword(u"Page", 7);
    const auto [code, errors] = run_headless();
    EXPECT_EQ(code, 0) << errors;
    EXPECT_EQ(dword(u"Page"), 3u);
}

// "-D FOLDER", as a user types it: the folder is indexed, opened and
// remembered as the atlas.
TEST_F(Program, AtlasFolderOnTheCommandLineOpens) {
    set_dword(u"ScanCOMPorts", 0);
    const std::filesystem::path folder = home.path() / "Атлас Москва";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(TARVO_TEST_DATA) / "map/moscow-ostankino.trv",
                               folder / "ostankino.trv");
    const QString folder_text = QString::fromStdString(folder.string());
    for (const QStringList& args :
         {QStringList{"-D", folder_text}, QStringList{"-d" + folder_text}}) {
        std::filesystem::remove(folder / "Index.tidx");
        const auto [code, errors] = run_headless(args);
        EXPECT_EQ(code, 0) << errors;
        EXPECT_EQ(errors.find("Не удается"), std::string::npos) << errors;
        EXPECT_TRUE(std::filesystem::exists(folder / "Index.tidx")) << args.join(' ').toStdString();
        const auto stored = test::settings_key_of(home).query_string(u"MapFileName");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(platform::to_utf8(*stored), folder.string());
        EXPECT_EQ(dword(u"MapIsAtlas"), 1u);
    }
}

TEST_F(Program, StartInOtherLettersIsAMapFileName) {
    set_dword(u"ScanCOMPorts", 0);
    const auto [code, errors] = run_headless({"/start"});
    EXPECT_EQ(code, 0);
    // Taken as a map file, which does not exist: the open error names it.
    EXPECT_NE(errors.find("Не удается открыть файл\n /start."), std::string::npos) << errors;
}

}  // namespace
}  // namespace tarvo::app
