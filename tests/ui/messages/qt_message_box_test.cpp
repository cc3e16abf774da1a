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
#include "ui/messages/message_box.h"

namespace tarvo::messages {
namespace {

// Acts on the next box once it is up, as the user would.
class BoxAnswerer {
  public:
    BoxAnswerer() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                timer_.stop();
                act_(*box);
            }
        });
    }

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

TEST(QtMessageBox, QuestionIsYesOnlyWhenYesWasChosen) {
    BoxAnswerer user;
    const MessageBoxRequest question{BoxKind::question, nullptr, u"c", u"?"};
    user.when_box_shows([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(show_qt_message_box(question));
    user.when_box_shows([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_FALSE(show_qt_message_box(question));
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
    std::thread reader([&] {
        answer = ask_yes_no(nullptr, 2126);
        done = true;
    });
    while (!done) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    reader.join();
    EXPECT_TRUE(answer);
}

}  // namespace
}  // namespace tarvo::messages
