/*
 * Drives a real MainWindow with four counting pages and checks the page callbacks, settings and
 * sizes that result. Keys are sent straight to the window, while holds, ticks and posted notices
 * depend on the Qt event loop, so those tests wait or pump events before they check. One fixture
 * has the window ready when the test body starts; the other builds it in open(), so a test can
 * write settings first or reopen the window against the ones just saved. The desktop fixture
 * restores the shared screen metrics, and the talkers test resets the shared receiver state.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <thread>
#include <vector>

#include "app/receiver_notices.h"
#include "gps/all_talkers.h"
#include "gps/gps_state.h"
#include "platform/draw/qt_image.h"
#include "platform/resources/language.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "support/title_page.h"
#include "ui/dialog_screen.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::app {
namespace {

// A page that counts what reaches it.
class CountingPage : public TitlePage {
  public:
    using TitlePage::TitlePage;
    // The overrides only count or record and never call the base page, so a test sees the window's
    // routing and nothing else.
    void on_tick() override { ++ticks; }
    void on_fix_changed() override { ++fixes; }
    void on_status_changed() override { ++statuses; }
    void zoom_in() override { ++zooms; }
    void on_tap_and_hold(int, int) override { ++holds; }
    void on_pen_down(int x, int) override { downs.push_back(x); }
    void on_pen_up(int, int) override { ++ups; }
    void on_command(int id) override { commands.push_back(id); }
    void on_resize() override { ++resizes; }

    int ticks = 0, fixes = 0, statuses = 0, zooms = 0, holds = 0, ups = 0, resizes = 0;
    std::vector<int> downs, commands;
};

class MainWindowTest : public ::testing::Test {
  protected:
    MainWindowTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
    }
    ~MainWindowTest() override { settings::close_settings(); }

    // sendEvent runs the window's key handler before it returns, so immediate effects can be
    // checked right after press(). With `release` false the key stays down, which is how the tests
    // start a hold.
    void press(int key, bool release = true) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &down);
        if (release) {
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &up);
        }
    }

    test::TempHome home;
    CountingPage map{2200, true}, gauges{2201, true}, compass{2202}, satellites{2203};
    // Declared last so that it is destroyed first: the window is given raw pointers to the pages
    // above, and they must outlive it.
    std::unique_ptr<MainWindow> window = [this] {
        auto w = std::make_unique<MainWindow>(
            DeviceScreen{}, std::vector<ui::Pane*>{&map, &gauges, &compass, &satellites});
        w->pages().create_pages();
        w->pages().restore_current_page();
        w->show();
        return w;
    }();
};

TEST_F(MainWindowTest, MenuBarFollowsItsResource) {
    ASSERT_TRUE(window->has_menu_bar());
    std::vector<QString> tips;
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        tips.push_back(b->toolTip());
    }
    ASSERT_EQ(tips.size(), 7u);                            // ten entries less three separators
    EXPECT_EQ(tips[3], QString::fromUtf16(u"Увеличить"));  // cut at the tab
    EXPECT_TRUE(tips[0].isEmpty());                        // drop-downs have none
    EXPECT_EQ(window->windowTitle(), QString::fromUtf16(u"Карта"));
}

// The page index wraps both ways over the four pages. Right goes from 0 to 1, the first Left back
// to 0, the second Left round to 3, and the later Right from 3 to 0. The first Up lands on page 3
// and so does not count for `map`; only the last one does, which is why its zoom count is 1.
TEST_F(MainWindowTest, ArrowsSwitchPagesAndZoom) {
    press(Qt::Key_Right);
    EXPECT_EQ(window->pages().current_index(), 1u);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(window->pages().current_index(), 3u);
    press(Qt::Key_Up);  // reaches the page even though its zoom items are grey
    EXPECT_EQ(settings::get_dword(u"Page", 0), 3u);
    press(Qt::Key_Right);
    press(Qt::Key_Up);
    EXPECT_EQ(map.zooms, 1);
}

TEST_F(MainWindowTest, ShortActionPressTogglesFullScreen) {
    press(Qt::Key_Return);
    QTest::qWait(150);  // a release is final once no press follows it at once
    EXPECT_TRUE(window->full_screen());
    press(Qt::Key_Return);
    QTest::qWait(150);
    EXPECT_FALSE(window->full_screen());
}

// Thirty rounds of 40 ms keep the key down for about 1.2 s, and in each round the release is
// followed at once by a press. If such a release were taken as final, the full-screen toggle would
// fire; if each press started a new hold, no point would be saved. One save also shows that a hold
// which goes on does not save again.
TEST_F(MainWindowTest, RepeatsWithoutTheirMarkStillCountAsAHold) {
    int saved = 0;
    window->set_save_point_sink([&](const PendingSavePoint&) { ++saved; });
    press(Qt::Key_Return, false);
    // A busy window system may hand the key's repeats over as plain
    // release-and-press pairs.
    for (int i = 0; i < 30; ++i) {
        QTest::qWait(40);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &up);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &down);
    }
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(window->full_screen());
}

// The source supplies the point and the sink receives it, so the values checked in the sink show
// that it passed through unchanged. The release comes only after the save and must not count as a
// short press as well, hence the full-screen check at the end.
TEST_F(MainWindowTest, HoldingActionForASecondSavesAPointInstead) {
    int saved = 0;
    window->set_save_point_source([] { return PendingSavePoint{false, 37.5f, 55.75f, 0, 150}; });
    window->set_save_point_sink([&](const PendingSavePoint& p) {
        ++saved;
        EXPECT_EQ(p.x_degrees, 37.5f);
        EXPECT_EQ(p.altitude, 150.0f);
    });
    press(Qt::Key_Return, false);
    QTest::qWait(1200);
    EXPECT_EQ(saved, 1);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &up);
    EXPECT_FALSE(window->full_screen());
}

TEST_F(MainWindowTest, NoticesReachTheCurrentPageOnce) {
    std::vector<gps::GpsNotice> handled;
    window->set_notice_handled([&](gps::GpsNotice k) { handled.push_back(k); });
    window->post_notice(gps::GpsNotice::fix);
    window->post_notice(gps::GpsNotice::status);
    // Posted notices wait in the event queue, so nothing is counted until it is processed. The
    // handled callback runs once for each notice, giving two entries for the two posts.
    QCoreApplication::processEvents();
    EXPECT_EQ(map.fixes, 1);
    EXPECT_EQ(map.statuses, 1);
    EXPECT_EQ(handled.size(), 2u);
}

// Reader threads raise the question whether to read every satellite system;
// the box comes up once, on the window thread, and Yes switches it on.
TEST_F(MainWindowTest, AllTalkersQuestionIsAskedOnceOnTheWindowThread) {
    gps::load_accept_all_talkers();
    gps::GpsState& state = gps::gps_state();
    state.set_notice_sink(window.get());
    window->set_notice_handled(
        [this](gps::GpsNotice kind) { receiver_notice_handled(kind, window.get()); });
    int boxes = 0;
    QString text;
    // The message box blocks in its own event loop, so a timer on the same thread plays the user.
    // Every tick that finds an open box adds to `boxes`, so a second question would push the count
    // above 1.
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            text = box->text();
            EXPECT_EQ(box->thread(), QApplication::instance()->thread());
            box->button(QMessageBox::Yes)->click();
        }
    });
    user.start();
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&state] { state.other_talkers_only(); });
    }
    for (std::thread& reader : readers) {
        // The window thread processes no events while it joins. A reader that waited for the
        // answer would therefore hang the test here, as the box could not come up.
        reader.join();  // none of them waits for the answer
    }
    // Pumps events until Yes has taken effect, for at most 5 s. The call after it raises the
    // question again, and the 100 ms pause gives an unwanted second box time to appear.
    EXPECT_TRUE(QTest::qWaitFor([] { return gps::accept_all_talkers(); }, 5000));
    state.other_talkers_only();
    QTest::qWait(100);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("ГЛОНАСС"))) << text.toStdString();
    EXPECT_TRUE(settings::get_bool(u"AcceptAllTalkers", false));
    // The receiver state outlives this test, so its pointer to the window is cleared before the
    // window goes, and the switch is turned off for the tests that follow.
    state.set_notice_sink(nullptr);
    gps::set_accept_all_talkers(false);
}

// Both waits last 2.2 s, so the only difference is the capture. The count of exactly 1 also shows
// that ticks missed during the capture are not made up in a burst after it.
TEST_F(MainWindowTest, TickPausesWhileTheStylusIsCaptured) {
    window->capture_pen(10, 10);
    QTest::qWait(2200);
    EXPECT_EQ(map.ticks, 0);
    window->release_pen();
    QTest::qWait(2200);
    EXPECT_EQ(map.ticks, 1);
}

// The first command turns up in the page's list. The second moves the window to page 3 and must
// not reach the page as well, so the list still holds 40039 alone.
TEST_F(MainWindowTest, CommandsWithoutAHandlerGoToThePage) {
    window->run_command(40039);
    window->run_command(2003);  // a page command: handled by the window
    EXPECT_EQ(map.commands, std::vector<int>{40039});
    EXPECT_EQ(window->pages().current_index(), 3u);
}

// The flag starts as false, so a true value can only come from the restart. It is read inside the
// start callback because a check after restart_program() returns could not tell whether the window
// was hidden and the flag stored before or after the start.
TEST_F(MainWindowTest, RestartLeavesInOrderBeforeTheNewInstanceStarts) {
    settings::set_bool(u"SafeExit", false);
    bool safe_when_started = false;
    restart_program([&] {
        safe_when_started = settings::get_bool(u"SafeExit", false) && !window->isVisible();
        return true;
    });
    EXPECT_TRUE(safe_when_started);
}

TEST_F(MainWindowTest, PictureAtTheDefaultScreen) {
    window->render_page();
    const QImage shot = window->grab().toImage();
    EXPECT_EQ(shot.width(), 240);
    EXPECT_EQ(shot.height(), 320);
    // Saved in the build folder for a look by eye; the test itself checks only the size.
    shot.save(QString::fromStdString(std::string(TARVO_BINARY_DIR) + "/main_window_240x320.png"));
}

// The scale is the dpi over 96, so 192 gives 2. Any size text, even an unreadable one, makes the
// screen fixed, while an empty one leaves it free. "huge" and "50x50" fall back to 240x320, and
// 300 dpi gives scale 1, not 3.
TEST(DeviceScreenTest, OnlyAnEmulatedScreenIsFixed) {
    struct Case {
        const char* size;
        const char* dpi;
        bool fixed;
        int width, height, scale;
    };
    for (const Case& c :
         {Case{"480x640", "192", true, 480, 640, 2}, Case{"", "", false, 240, 320, 1},
          Case{"", "192", false, 240, 320, 2}, Case{"huge", "96", true, 240, 320, 1},
          Case{"50x50", "300", true, 240, 320, 1}}) {
        const DeviceScreen screen = DeviceScreen::parse(c.size, c.dpi);
        EXPECT_EQ(screen.fixed, c.fixed) << c.size;
        EXPECT_EQ(screen.width, c.width) << c.size;
        EXPECT_EQ(screen.height, c.height) << c.size;
        EXPECT_EQ(screen.scale(), c.scale) << c.size;
    }
}

// A window without TARVO_SCREEN is a desktop window: its size is the
// screen's, and it is kept for the next start.
class DesktopWindowTest : public ::testing::Test {
  protected:
    DesktopWindowTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
    }
    ~DesktopWindowTest() override {
        // Members are destroyed only after this body, so the window is dropped by hand while the
        // settings are still open and before the metrics it changed are restored.
        window.reset();
        ui::screen_metrics() = metrics_before;
        ui::set_dialog_screen(dialog_screen_before);
        settings::close_settings();
    }

    void open(const DeviceScreen& screen) {
        // Without this the old window would live until the new one was fully built, and both would
        // hold the same pages.
        window.reset();
        window = std::make_unique<MainWindow>(
            screen, std::vector<ui::Pane*>{&map, &gauges, &compass, &satellites});
        window->pages().create_pages();
        window->pages().restore_current_page();
        window->bring_to_front();
        QCoreApplication::processEvents();
    }

    test::TempHome home;
    // Copied while the fixture is built, before open() has made a window that could change them.
    const ui::ScreenMetrics metrics_before = ui::screen_metrics();
    const ui::DialogScreen dialog_screen_before = ui::dialog_screen();
    CountingPage map{2200, true}, gauges{2201, true}, compass{2202}, satellites{2203};
    std::unique_ptr<MainWindow> window;
};

TEST_F(DesktopWindowTest, AnEmulatedScreenKeepsItsSize) {
    open(DeviceScreen::parse("480x640", "96"));
    window->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(480, 640));
    // Equal minimum and maximum sizes are what turn the resize to 800x600 into nothing.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

TEST_F(DesktopWindowTest, PagesFollowTheWindowAndItsSizeIsKept) {
    open(DeviceScreen::parse("", "96"));
    EXPECT_EQ(window->size(), QSize(240, 320));
    EXPECT_LT(window->minimumSize().width(), window->maximumSize().width());
    // Opening the window may already have resized the page, so only growth beyond this count shows
    // that the resize below reached it.
    const int resizes = map.resizes;

    window->resize(640, 480);
    QCoreApplication::processEvents();
    EXPECT_GT(map.resizes, resizes);
    EXPECT_EQ(window->back_buffer().width(), 640);
    EXPECT_LT(window->back_buffer().height(), 480);  // the menu bar keeps its strip
    // Measured as a turned screen: pixel sizes and dialogs follow.
    EXPECT_EQ(ui::screen_metrics().width, 640);
    EXPECT_EQ(ui::screen_metrics().height, 480);
    EXPECT_TRUE(ui::screen_metrics().landscape());
    EXPECT_EQ(ui::dialog_screen().width, 640);

    // The orderly exit comes before the second open(), which then finds 640x480 in the settings
    // instead of the default 240x320.
    window->exit_in_order();
    open(DeviceScreen::parse("", "96"));
    EXPECT_EQ(window->size(), QSize(640, 480));
}

// The stored width stays at 240 although the window fills the screen at exit. Without that,
// showNormal() after the next start would have no smaller size to go back to.
TEST_F(DesktopWindowTest, AMaximisedWindowStartsMaximisedAndKeepsItsNormalSize) {
    open(DeviceScreen::parse("", "96"));
    window->showMaximized();
    // Window systems may apply a maximise later than the call, so events are pumped before the
    // state is checked.
    QTest::qWait(50);
    ASSERT_TRUE(window->isMaximized());
    window->exit_in_order();
    EXPECT_TRUE(settings::get_bool(u"WindowMaximized", false));
    EXPECT_EQ(settings::get_dword(u"WindowWidth", 0), 240u);

    open(DeviceScreen::parse("", "96"));
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    window->showNormal();
    QTest::qWait(50);
    EXPECT_EQ(window->size(), QSize(240, 320));
}

// Both values are written before open() so that the new window finds them. Each side is corrected
// on its own: the width comes out as 240, and the height of 3 becomes 200, not the default 320.
TEST_F(DesktopWindowTest, ADamagedSizeGivesAWindowThatFits) {
    settings::set_dword(u"WindowWidth", 0xFFFFFFFFu);
    settings::set_dword(u"WindowHeight", 3);
    open(DeviceScreen::parse("", "96"));
    EXPECT_EQ(window->size(), QSize(240, 200));
}

}  // namespace
}  // namespace tarvo::app
