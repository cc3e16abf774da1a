/*
 * Drives real QMessageBox windows and checks their look, their answers and the thread they run on.
 * Showing a box blocks until it is answered, so each test first registers an action with the
 * answerer, whose timer fires inside the box's own event loop and clicks for the user. What the
 * action reads from the box is copied into locals, since the box is to be examined only while it
 * is up.
 */
#include "ui/messages/qt_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "support/temp_folder.h"
#include "ui/dialog_screen.h"
#include "ui/messages/message_box.h"

namespace tarvo::messages {
namespace {

// Acts on the next box once it is up, as the user would.
class BoxAnswerer {
  public:
    BoxAnswerer() {
        timer_.setInterval(10);
        // Polls every 10 ms, since the box does not exist yet when the action is registered; ticks
        // without an active message box do nothing.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Stopped before acting, so one registration answers one box and a later box needs
                // a new one.
                timer_.stop();
                act_(*box);
            }
        });
    }

    // Call this before the box is asked for: the asking call does not return until somebody
    // answers.
    void when_box_shows(std::function<void(QMessageBox&)> act) {
        act_ = std::move(act);
        timer_.start();
    }

  private:
    QTimer timer_;
    std::function<void(QMessageBox&)> act_;
};

TEST(QtMessageBox, ShowsCaptionTextAndIcon) {
    BoxAnswerer user;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    user.when_box_shows([&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        icon = box.icon();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(show_qt_message_box({BoxKind::warning, nullptr, u"Заголовок", u"Текст"}));
    EXPECT_EQ(caption, QString("Заголовок"));
    EXPECT_EQ(text, QString("Текст"));
    EXPECT_EQ(icon, QMessageBox::Warning);
}

// On a 480 x 640 screen at 192 dpi the box reads at the size of the dialogs:
// their font, an icon twice as large, and it stays within the screen.
TEST(QtMessageBox, ReadsAtTheScreensScale) {
    // The screen is program-wide state; it is kept here and restored below before the checks,
    // which use only the captured numbers.
    const ui::DialogScreen before = ui::dialog_screen();
    const ui::DialogScreen screen{480, 640, 2, 2};
    ui::set_dialog_screen(screen);
    ui::scale_popups(screen);
    BoxAnswerer user;
    int font_pixels = 0;
    int icon_width = 0;
    int box_width = 0;
    user.when_box_shows([&](QMessageBox& box) {
        font_pixels = QFontInfo(box.button(QMessageBox::Yes)->font()).pixelSize();
        icon_width = box.iconPixmap().width();
        box_width = box.width();
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(show_qt_message_box({BoxKind::question, nullptr, u"ГИС Тарво (Vaza)",
                                     u"Вы действительно хотите удалить путевую точку 'Дом'?"}));
    ui::set_dialog_screen(before);
    ui::scale_popups(before);
    EXPECT_EQ(font_pixels, QFontInfo(ui::dialog_font({}, screen)).pixelSize());
    EXPECT_GE(icon_width, 64);
    EXPECT_LE(box_width, screen.width);
}

TEST(QtMessageBox, QuestionIsYesOnlyWhenYesWasChosen) {
    BoxAnswerer user;
    const MessageBoxRequest question{BoxKind::question, nullptr, u"c", u"?"};
    user.when_box_shows([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(show_qt_message_box(question));
    user.when_box_shows([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_FALSE(show_qt_message_box(question));
    // Neither close() nor reject() chooses Yes, so both must come back as false.
    user.when_box_shows([](QMessageBox& box) { box.close(); });
    EXPECT_FALSE(show_qt_message_box(question));
    user.when_box_shows([](QMessageBox& box) { box.reject(); });
    EXPECT_FALSE(show_qt_message_box(question));
}

TEST(QtMessageBox, AReaderThreadsBoxRunsOnTheWindowThread) {
    BoxAnswerer user;
    test::TempHome home;
    user.when_box_shows([](QMessageBox& box) {
        EXPECT_EQ(box.thread(), QApplication::instance()->thread());
        box.button(QMessageBox::Yes)->click();
    });
    bool answer = false;
    std::atomic<bool> done{false};
    // The reader blocks in ask_yes_no until the box is answered on the window thread.
    std::thread reader([&] {
        answer = ask_yes_no(nullptr, 2126);
        done = true;
    });
    // This thread must keep handling events until then; joining straight away would leave both
    // threads waiting for each other.
    while (!done) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // answer is a plain bool, read only after the join, when the reader can no longer write it.
    reader.join();
    EXPECT_TRUE(answer);
}

}  // namespace
}  // namespace tarvo::messages
