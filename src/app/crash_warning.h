#pragma once

// The warning shown at start when the previous run did not end in order:
// first the report of the fault that ended it, when one was written, then
// dialog 102, whose "Сбросить все настройки" resets every setting after the
// user confirms.

namespace tarvo::app {

void show_crash_warning();

}  // namespace tarvo::app
