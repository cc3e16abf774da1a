// The program on a real X server, driven by keys and clicks as a user drives
// it: Xvfb stands for the screen, xdotool for the user's hands.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/registry.h"
#include "platform/text.h"
#include "support/program_environment.h"
#include "support/stored_settings.h"
#include "support/temp_folder.h"

namespace tarvo::app {
namespace {

class ProgramOnX : public ::testing::Test {
  protected:
    void SetUp() override {
        // The server picks a free display itself and says which: tests that
        // run side by side never share one.
        server_.start("Xvfb",
                      {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        ASSERT_TRUE(server_.waitForStarted(5000)) << "Xvfb is installed by scripts/setup-deps";
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000)) {
            number += server_.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb did not say its display";
        display_ = ":" + number.trimmed().toStdString();
    }

    void TearDown() override {
        if (program_) {
            program_->kill();
            program_->waitForFinished();
        }
        server_.kill();
        server_.waitForFinished();
    }

    void start_program() {
        ASSERT_NO_FATAL_FAILURE(start_program_without_waiting());
        ASSERT_TRUE(wait_for_window("Карта")) << program_errors();
        ASSERT_TRUE(give_keyboard_to_the_map());
    }

    // A click on the page gives the window the keyboard (there is no window
    // manager to do it); the next page's title shows that keys arrive.
    bool give_keyboard_to_the_map() {
        for (int attempt = 0; attempt < 20; ++attempt) {
            xdotool("mousemove --window " + window_with_title("Карта") + " 120 150 click 1");
            xdotool("key Right");
            if (wait_for_window("Датчики", 20)) {
                xdotool("key Left");
                return wait_for_window("Карта");
            }
        }
        return false;
    }

    void start_program_without_waiting() {
        program_ = std::make_unique<QProcess>();
        QProcessEnvironment env = tarvo::test::program_environment(home);
        env.insert("DISPLAY", QString::fromStdString(display_));
        env.insert("LANG", "ru_RU.UTF-8");
        env.remove("QT_QPA_PLATFORM");
        program_->setProcessEnvironment(env);
        program_->setStandardErrorFile(QString::fromStdString(home.file("stderr.txt")));
        program_->start(TARVO_PROGRAM, {});
        ASSERT_TRUE(program_->waitForStarted(5000));
    }

    int xdotool(const std::string& arguments) {
        return std::system(
            ("DISPLAY=" + display_ + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
    }

    std::string output_of(const std::string& arguments) {
        std::string out;
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(
            ::popen(("DISPLAY=" + display_ + " xdotool " + arguments + " 2>/dev/null").c_str(),
                    "r"),
            ::pclose);
        char buffer[4096];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
            out += buffer;
        }
        return out;
    }

    // xdotool's own name search does not match Cyrillic titles, so every
    // window's title is compared here. Answers the window's id, or nothing.
    std::string window_with_title(const std::string& title) {
        std::istringstream ids(output_of("search --onlyvisible --name ."));
        std::string id;
        while (ids >> id) {
            if (output_of("getwindowname " + id) == title + "\n") {
                return id;
            }
        }
        return {};
    }

    // Every shown window's title, for a failure's message.
    std::string window_titles() {
        std::istringstream ids(output_of("search --onlyvisible --name ."));
        std::string id, titles;
        while (ids >> id) {
            titles += output_of("getwindowname " + id);
        }
        return titles;
    }

    // What the program wrote to its error output, for a failure's message.
    std::string program_errors() {
        std::ifstream file(home.file("stderr.txt"));
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    bool window_shown(const std::string& title) { return !window_with_title(title).empty(); }

    // A click on a window's title strip gives it the keyboard; there is no
    // window manager to do it.
    void focus_window(const std::string& title) {
        xdotool("mousemove --window " + window_with_title(title) + " 20 8 click 1");
    }

    bool wait_until_gone(const std::string& title) {
        for (int i = 0; i < 100; ++i) {
            if (!window_shown(title)) {
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    bool wait_for_window(const std::string& title, int tenths = 100) {
        for (int i = 0; i < tenths; ++i) {
            if (window_shown(title)) {
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    void set_dword(const char16_t* name, std::uint32_t value) {
        test::set_stored_dword(home, name, value);
    }

    std::optional<std::uint32_t> dword(const char16_t* name) {
        return test::stored_dword(home, name);
    }

    // The waypoint store as the waypoint tool lists it, one line a point.
    std::string waypoints() {
        const std::string store = home.file("Documents/GPS Tracks and Waypoints/Waypoints.bin");
        if (!std::filesystem::exists(store)) {
            return {};
        }
        std::string out;
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(
            ::popen((std::string(TARVO_PROGRAM_DIR) + "/tarvo-wpt list '" + store + "'").c_str(),
                    "r"),
            ::pclose);
        char buffer[4096];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
            out += buffer;
        }
        return out;
    }

    test::TempFolder home;
    std::unique_ptr<QProcess> program_;

  private:
    std::string display_;
    QProcess server_;
};

TEST_F(ProgramOnX, ActionPressTogglesFullScreenAndAHoldSavesAPoint) {
    ASSERT_NO_FATAL_FAILURE(start_program());
    // A short press: full screen, and no point; a second one leaves it. The
    // pause after it keeps the next press from reading as its repeat.
    xdotool("key Return");
    QThread::msleep(1500);
    EXPECT_EQ(waypoints(), "");
    xdotool("key Return");
    QThread::msleep(300);

    // Held for more than a second: the new point's properties open, and stay
    // open although the key still repeats (marked or not); Enter then
    // confirms them. The key is held well past the second, so a busy
    // machine that hands the press over late still sees a hold.
    xdotool("keydown Return");
    QThread::msleep(3000);
    xdotool("keyup Return");
    ASSERT_TRUE(wait_for_window("Путевая точка"))
        << "windows: " << window_titles() << "\nstored: " << waypoints()
        << "\nprogram: " << program_errors();
    EXPECT_EQ(waypoints(), "");
    xdotool("key Return");
    for (int i = 0; i < 50 && waypoints().empty(); ++i) {
        QThread::msleep(100);
    }
    EXPECT_NE(waypoints().find("\"name\":\"001\""), std::string::npos) << waypoints();
}

TEST_F(ProgramOnX, ResettingAllSettingsInTheCrashWarningStartsWithDefaults) {
    set_dword(u"Page", 2);
    set_dword(u"MapZoom", 5);
    set_dword(u"RotateMap", 1);
    set_dword(u"SafeExit", 0);  // the last run did not end in order

    ASSERT_NO_FATAL_FAILURE(start_program_without_waiting());
    ASSERT_TRUE(wait_for_window("ПРЕДУПРЕЖДЕНИЕ")) << program_errors();
    // "Сбросить все настройки" sits at the foot of the warning's group, at
    // (120, 235) of the 240 × 320 dialog.
    xdotool("mousemove --window " + window_with_title("ПРЕДУПРЕЖДЕНИЕ") + " 120 235 click 1");
    ASSERT_TRUE(wait_for_window("ГИС Тарво (Vaza)"));  // the question, under the caption
    focus_window("ГИС Тарво (Vaza)");
    xdotool("key Return");  // its default answer is Yes
    ASSERT_TRUE(wait_until_gone("ГИС Тарво (Vaza)"));
    // The warning stays open until the user goes on.
    ASSERT_TRUE(window_shown("ПРЕДУПРЕЖДЕНИЕ"));
    focus_window("ПРЕДУПРЕЖДЕНИЕ");
    xdotool("key Escape");
    ASSERT_TRUE(wait_for_window("Карта"));
    QThread::msleep(500);
    // Every value is back at its default (those the start-up wrote again are
    // their defaults too).
    EXPECT_EQ(dword(u"MapZoom").value_or(10), 10u);
    EXPECT_EQ(dword(u"Page"), 0u);
    EXPECT_EQ(dword(u"RotateMap").value_or(0), 0u);
}

}  // namespace
}  // namespace tarvo::app
