/*
 * Checks which box kind, caption and text each message function hands to the presenter, without
 * opening a window. The fixture's recorder takes the presenter's place for the life of a test, so
 * a call ends in its list and gets its preset answer. Messages from the core take a longer path:
 * platform::show_message, then the installed handler, then the same presenter. Caption, presenter
 * and handler outlive a single test, so they are put back after use.
 */
#include "ui/messages/message_box.h"

#include <gtest/gtest.h>

#include "recording_presenter.h"
#include "support/temp_folder.h"
#include "ui/messages/message_handler.h"
#include "ui/messages/program_caption.h"

namespace tarvo::messages {
namespace {

class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { load_program_caption(); }
    // The caption is program-wide, and the ProgramCaption test below expects the English one
    // whatever ran before it.
    void TearDown() override { set_program_caption(u"TARVO Vaza"); }

    test::TempHome home_;
    test::RecordingPresenter presenter_;
};

TEST_F(MessageBoxTest, EachFunctionShowsItsKindUnderTheProgramCaption) {
    show_error_text(nullptr, u"Bad %s at %d", u"record", 12);
    show_error(nullptr, 2001, u"/maps/a.trv", 2);
    show_warning(nullptr, 2144);
    show_info(nullptr, 2009, 3, u"report");
    ask_yes_no(nullptr, 2126);
    show_out_of_memory(nullptr);

    struct Expected {
        BoxKind kind;
        std::u16string_view text;
    };
    const Expected expected[] = {
        {BoxKind::error, u"Bad record at 12"},
        {BoxKind::error, u"Не удается открыть файл\n /maps/a.trv.\n(Ошибка 2)."},
        {BoxKind::warning, u"ГИС Тарво (Vaza)"},
        {BoxKind::information, u"Программный сбой при обработке данных из COM3.\n\nreport"},
        {BoxKind::question, u"Вы действительно хотите сбросить все настройки программы?"},
        {BoxKind::out_of_memory,
         u"Недостаточно памяти для выполнения операции. Закройте некоторые программы и повторите "
         u"попытку."},
    };
    // Stops here on a wrong count, because the loop indexes the recorded boxes by the expected
    // table's positions.
    ASSERT_EQ(presenter_.boxes.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const MessageBoxRequest& box = presenter_.boxes[i];
        EXPECT_EQ(box.kind, expected[i].kind) << i;
        EXPECT_EQ(box.caption, u"ГИС Тарво (Vaza)") << i;
        if (!expected[i].text.empty()) {
            EXPECT_EQ(box.text, expected[i].text) << i;
        }
    }
    EXPECT_FALSE(presenter_.last().text.empty());
}

TEST_F(MessageBoxTest, LongMessagesAreCutAt520Characters) {
    const std::u16string path(600, u'x');
    // The limit holds for the finished message: the fixed words come first, so fewer than 520 of
    // the 600 x's remain.
    show_error(nullptr, 2000, path, 5);
    EXPECT_EQ(presenter_.last().text.size(), 520u);
    EXPECT_TRUE(presenter_.last().text.starts_with(u"Не удается создать файл\n xxx"));

    // 519 + 2 = 521 characters, one over the limit, so only the final c is lost.
    show_error_text(nullptr, u"%s", std::u16string(519, u'a') + u"bc");
    EXPECT_EQ(presenter_.last().text, std::u16string(519, u'a') + u"b");

    // The core's own texts obey the same limit.
    install_message_handler();
    platform::show_message(platform::MessageKind::warning, path);
    EXPECT_EQ(presenter_.last().kind, BoxKind::warning);
    EXPECT_EQ(presenter_.last().text, path.substr(0, 520));
    // An empty handler ends the route to the boxes for later tests.
    platform::set_message_handler({});
}

TEST_F(MessageBoxTest, AskYesNoAnswersWhatTheUserChose) {
    presenter_.answer = true;
    EXPECT_TRUE(ask_yes_no(nullptr, 2126));
    presenter_.answer = false;
    EXPECT_FALSE(ask_yes_no(nullptr, 2126));
}

TEST_F(MessageBoxTest, CoreMessagesReachTheBoxesWithTheirKinds) {
    const platform::MessageHandler previous = install_message_handler();
    // show_message passes the presenter's answer back, so true is expected for every kind, not
    // just the question.
    presenter_.answer = true;
    struct Case {
        platform::MessageKind kind;
        BoxKind box;
    };
    const Case cases[] = {
        {platform::MessageKind::error, BoxKind::error},
        {platform::MessageKind::warning, BoxKind::warning},
        {platform::MessageKind::information, BoxKind::information},
        {platform::MessageKind::question, BoxKind::question},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(platform::show_message(c.kind, u"Сообщение"));
        EXPECT_EQ(presenter_.last().kind, c.box);
        EXPECT_EQ(presenter_.last().text, u"Сообщение");
        EXPECT_EQ(presenter_.last().caption, u"ГИС Тарво (Vaza)");
    }
    platform::set_message_handler(previous);
}

TEST(ProgramCaption, StartsEnglishAndKeepsAt63Characters) {
    EXPECT_EQ(program_caption(), u"TARVO Vaza");
    // The limit counts UTF-16 units: this letter takes one, though it would take two bytes in
    // UTF-8.
    set_program_caption(std::u16string(100, u'я'));
    EXPECT_EQ(program_caption(), std::u16string(63, u'я'));
    set_program_caption(u"TARVO Vaza");
}

}  // namespace
}  // namespace tarvo::messages
