/*
 * Runs the warning dialog in its three uses: resetting the settings, going on without a reset, and
 * showing a stored fault report first. Message boxes are caught by a presenter and answered at
 * once, while a timer works the dialog from inside its own event loop. Each test therefore arms
 * answer_dialog before it calls show_crash_warning.
 */
#include "app/crash_warning.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <fstream>

#include "platform/faults/fault_report_file.h"
#include "platform/registry.h"
#include "platform/resources/language.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "ui/dialog.h"
#include "ui/messages/message_box.h"

namespace tarvo::app {
namespace {

// Keeps each message box request in boxes and what the timer saw of the dialog in the seen and
// still_open fields, for checks after the dialog has closed.
class CrashWarning : public ::testing::Test {
  protected:
    CrashWarning() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
        previous_ =
            messages::set_message_box_presenter([this](const messages::MessageBoxRequest& r) {
                boxes.push_back(r);
                return true;  // "Yes" to the reset question
            });
    }
    // The presenter captures this, so the previous one has to be back before the fixture goes.
    ~CrashWarning() override {
        messages::set_message_box_presenter(previous_);
        settings::close_settings();
    }

    // Acts in the dialog once it is up: clicks `button`, then continues
    // start-up with OK.
    void answer_dialog(std::uint16_t button) {
        // show_crash_warning blocks until the dialog ends, so the clicks are queued beforehand and
        // run while it waits. A button of 0 means no click, just OK.
        QTimer::singleShot(100, [button, this] {
            auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen_template = dialog->template_id();
            if (button != 0) {
                dialog->item_as<QPushButton>(button)->click();
                // Read before OK is sent, because afterwards the dialog is closed in either case.
                still_open_after_reset = dialog->isVisible();
            }
            dialog->send_command(1);
        });
    }

    test::TempHome home;
    std::vector<messages::MessageBoxRequest> boxes;
    std::uint32_t seen_template = 0;
    bool still_open_after_reset = false;

  private:
    messages::MessageBoxPresenter previous_;
};

TEST_F(CrashWarning, ResetAsksFirstAndKeepsTheDialogOpen) {
    // Both values differ from what the checks expect after a reset, so a reset that did nothing
    // would show.
    settings::set_dword(u"Page", 3);
    settings::set_string(u"MapFileName", u"/maps/a.trv");
    answer_dialog(1193);
    show_crash_warning();
    EXPECT_EQ(seen_template, 102u);
    EXPECT_TRUE(still_open_after_reset);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, messages::BoxKind::question);
    EXPECT_EQ(settings::get_dword(u"Page", 0), 0u);
    EXPECT_EQ(settings::get_string(u"MapFileName", 260), u"");
}

TEST_F(CrashWarning, ContinuingKeepsTheSettings) {
    settings::set_dword(u"Page", 3);
    answer_dialog(0);
    show_crash_warning();
    // No box at all: the question belongs to the reset button, and without a stored report there
    // is no error to show.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(settings::get_dword(u"Page", 0), 3u);
}

TEST_F(CrashWarning, TheReportOfTheFaultThatEndedTheRunComesFirst) {
    char bytes[faults::k_stored_report_capacity];
    const std::size_t n = faults::compose_stored_report(faults::GuardKind::window, 0,
                                                        "Access violation", bytes, sizeof bytes);
    ASSERT_GT(n, 0u);
    // The temporary stream is closed at the end of this statement, so the whole report is on disk
    // before the warning looks for it.
    std::ofstream(platform::to_utf8(faults::fault_report_path()), std::ios::binary).write(bytes, n);
    answer_dialog(0);
    show_crash_warning();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, messages::BoxKind::error);
    EXPECT_NE(platform::to_utf8(boxes[0].text).find("Access violation"), std::string::npos);
    // Showing the report has used it up, so a later start would not show it again.
    EXPECT_FALSE(faults::take_fault_report());  // shown once, then gone
}

}  // namespace
}  // namespace tarvo::app
