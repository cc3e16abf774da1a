#pragma once

// The program's entry: start-up in its fixed order, the message loop, and
// shutdown in reverse. Answers the process exit code: -1 when another
// instance runs, 1 when the main window cannot be made, 0 otherwise.

namespace tarvo::app {

int run_program(int argc, char** argv);

// Milliseconds from entry to the end of start-up.
unsigned startup_duration();

}  // namespace tarvo::app
