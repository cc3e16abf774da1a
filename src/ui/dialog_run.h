#pragma once

// Running dialogs in the device's manner: the template from the primary
// language module, else the fallback; full screen with a Done button; the
// navigation-bar title set to the dialog's caption and restored afterwards;
// items stretched to the screen width.

#include <QMenu>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "ui/dialog.h"

namespace tarvo::ui {

// Runs the dialog modally and returns its result; -1 when the template is
// missing from both modules (the dialog does not appear).
int run_dialog(std::uint32_t template_id, QWidget* owner, DialogProcedure procedure);

// The same dialog, modeless; shown at once when its template says
// WS_VISIBLE, else by the caller. Null when the template is missing.
std::unique_ptr<Dialog> create_dialog(std::uint32_t template_id, QWidget* owner,
                                      DialogProcedure procedure);

// What every dialog's `init` calls first. There is no input panel to raise
// on this platform: an edit field takes the keyboard's input as it is.
void init_dialog(Dialog& dialog, bool full_screen, bool done_button, bool input_panel);

// Stretches the items of template `template_id` whose margins are equal to
// the dialog's width; does nothing when the template is missing.
void fit_dialog_width(Dialog& dialog, std::uint32_t template_id);
void fit_dialog_width(Dialog& dialog, const platform::resources::DialogTemplate& dialog_template);

// Puts the menu bar `menu_bar_id` at the bottom of the dialog; its commands
// reach the dialog's `command`. Returns the bar's menu, or null when the
// menu bar cannot be made.
QMenu* create_dialog_menu_bar(Dialog& dialog, std::uint32_t menu_bar_id, std::uint32_t bitmap_id,
                              int bitmap_count);

}  // namespace tarvo::ui
