#pragma once

// The warning shown at start when the previous run did not end in order:
// first the report of the fault that ended it, when one was written, then
// dialog 102, whose "Сбросить все настройки" resets every setting after the
// user confirms.

namespace tarvo::app {

// Unattended, the warning's text goes to standard error and start-up goes on
// as after "Продолжить запуск программы".
void show_crash_warning(bool unattended = false);

}  // namespace tarvo::app
