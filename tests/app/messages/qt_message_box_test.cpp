/*
 * Shows real Qt message boxes and answers them from a timer, since the call that shows a box does
 * not return until it is closed. Each test arms when_box_shows() first, then makes the blocking
 * call, then checks the result and whatever the step copied out of the box.
 */
#include "app/messages/qt_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "app/messages/message_box.h"
#include "support/temp_folder.h"

namespace tarvo::messages {
namespace {

// Acts on the box once it is up, as the user would.
void when_box_shows(std::function<void(QMessageBox&)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            act(*box);
            return;
        }
        // No box is up yet, so look again in 10 ms. Once one is found the polling ends, so each
        // box needs its own when_box_shows() call.
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(10, *poll);
}

TEST(QtMessageBox, ShowsCaptionTextAndIcon) {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    when_box_shows([&](QMessageBox& box) {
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

TEST(QtMessageBox, QuestionIsYesOnlyWhenYesWasChosen) {
    const MessageBoxRequest question{BoxKind::question, nullptr, u"c", u"?"};
    when_box_shows([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(show_qt_message_box(question));
    when_box_shows([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_FALSE(show_qt_message_box(question));
    // Closing the window or rejecting it is an answer too, and it counts as No.
    when_box_shows([](QMessageBox& box) { box.close(); });
    EXPECT_FALSE(show_qt_message_box(question));
    when_box_shows([](QMessageBox& box) { box.reject(); });
    EXPECT_FALSE(show_qt_message_box(question));
}

TEST(QtMessageBox, AReaderThreadsBoxRunsOnTheWindowThread) {
    test::TempHome home;
    when_box_shows([](QMessageBox& box) {
        EXPECT_EQ(box.thread(), QApplication::instance()->thread());
        box.button(QMessageBox::Yes)->click();
    });
    bool answer = false;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        answer = ask_yes_no(nullptr, 2126);
        done = true;
    });
    // The box runs on this thread, so events must be pumped until the reader has its answer;
    // joining first would block both threads. `answer` is read only after the join.
    while (!done) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    reader.join();
    EXPECT_TRUE(answer);
}

}  // namespace
}  // namespace tarvo::messages
