#pragma once

// The progress dialog (template 110) of a long task on the window thread:
// a text, a bar from 0 to 100 and Cancel. Only one exists at a time. The
// task polls its cancel flag between steps; `step_progress` lets the dialog
// answer taps meanwhile.

#include <QWidget>
#include <cstdint>

namespace tarvo::ui {

class Dialog;

inline constexpr std::uint32_t k_progress_dialog = 110;
inline constexpr std::uint16_t k_progress_text = 1198;
inline constexpr std::uint16_t k_progress_bar = 1197;

// `cancel` may be null: Cancel is then disabled. Otherwise it is cleared now
// and set when the user presses Cancel, which also closes the dialog.
void open_progress(QWidget* owner, std::uint32_t text_id, bool* cancel);
void step_progress(int percent);
void close_progress();

// The dialog while it is open; null otherwise.
Dialog* progress_dialog();

}  // namespace tarvo::ui
