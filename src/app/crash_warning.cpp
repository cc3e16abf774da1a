/*
 * Tells the user how the previous run ended: a pending fault report comes first, then the warning,
 * either as a plain message or as a modal dialog. The dialog's reset button acts while the dialog
 * is open, so start-up continues only when run_dialog returns.
 */
#include "app/crash_warning.h"

#include "platform/resources/lookup.h"
#include "settings/settings.h"
#include "ui/dialog_run.h"
#include "ui/messages/describe_fault.h"
#include "ui/messages/message_box.h"

namespace tarvo::app {

namespace {

constexpr std::uint32_t k_crash_dialog = 102;
constexpr std::uint16_t k_reset_button = 1193;
constexpr std::uint32_t k_reset_question = 2126;

}  // namespace

void show_crash_warning(bool unattended) {
    if (const auto report = messages::take_previous_fault_message()) {
        messages::present_message(messages::BoxKind::error, nullptr, *report);
    }
    if (unattended) {
        // The warning's first line is its message.
        const auto* warning = platform::find_dialog_template(k_crash_dialog);
        // A missing or empty template just skips the message; the unattended start goes on either
        // way.
        if (warning != nullptr && !warning->items.empty()) {
            messages::present_message(messages::BoxKind::warning, nullptr,
                                      warning->items.front().text);
        }
        return;
    }
    ui::DialogProcedure procedure;
    procedure.init = [](ui::Dialog& dialog) {
        ui::init_dialog(dialog, true, true, false);
        ui::fit_dialog_width(dialog, dialog.template_id());
    };
    // The answer says whether the button was dealt with here, so false hands the other buttons on
    // to the dialog.
    procedure.command = [](ui::Dialog&, std::uint16_t id, ui::ItemNotice) {
        if (id != k_reset_button) {
            return false;  // OK, Done: start-up goes on
        }
        // The dialog stays open: the user continues with OK or Done.
        if (messages::ask_yes_no(nullptr, k_reset_question)) {
            settings::reset_all();
        }
        return true;
    };
    ui::run_dialog(k_crash_dialog, nullptr, std::move(procedure));
}

}  // namespace tarvo::app
