#pragma once

// Fault guards: a region of code in which a processor fault (bad memory
// access, division by zero, illegal instruction, stack overflow) or an
// escaping C++ exception is turned into a report and a recovery instead of
// the program silently disappearing. Guards nest per thread; the innermost
// one catches.
//
// Faults arrive as signals. Only the rendering guard comes back from one:
// the other guards cannot unwind the faulting thread safely, so their
// handler writes the report where the next start shows it (see
// fault_report_file.h), prints it on standard error and ends the process
// with the guard's exit code. An exception is not a signal: every guard
// reports it through its reporter before its recovery.

#include <cstdint>
#include <functional>
#include <string_view>

namespace tarvo::faults {

inline constexpr int k_program_fault_exit_code = -1;
inline constexpr int k_window_fault_exit_code = 3;
inline constexpr int k_reader_fault_result = 2;

// Shows a report to the user. Always called on the guarded thread after the
// fault's frames are gone, never inside a signal handler.
using FaultReporter = std::function<void(std::u16string_view report, std::uintptr_t extra)>;

// Start-up, message loop and shutdown: the body's result, or -1 after the
// report.
int guard_program(const std::function<int()>& body, const FaultReporter& reporter);

// One message of the main window. After a fault the report is shown, the exit
// hook runs and the process ends at once with 3; "SafeExit" is left as the
// running program keeps it (false), so the next start warns.
void guard_window_message(const std::function<void()>& body, const FaultReporter& reporter);

// One serial port's reader thread: the worker's result, or 2 after the report
// (extra value = the port number). A processor fault in a reader cannot end
// just that thread (it may hold the receiver state's lock), so it ends the
// program as the program guard does, with the reader's report.
int guard_reader(int port, const std::function<int()>& worker, const FaultReporter& reporter);

// One rendering of the map image: true when the body finished, false when it
// faulted and the report was shown. After a processor fault the body's frames
// are abandoned without running their destructors, so the body must own
// nothing that outlives it except memory (which leaks): no locks, no open
// painter on a shared image, no half-written state that the caller keeps.
bool guard_render(const std::function<void()>& body, const FaultReporter& reporter);

// How the window guard came to end the process.
enum class FaultExit {
    // Inside the signal handler: only what is safe there may be done.
    after_signal,
    // On the guarded thread after an escaped exception was reported: the
    // program's objects may still be used.
    after_exception,
};

// Runs before the window guard ends the process (the receiver status notice
// is removed through it); null for none.
using FaultExitHook = void (*)(FaultExit how);
void set_fault_exit_hook(FaultExitHook hook);
FaultExitHook fault_exit_hook();

}  // namespace tarvo::faults
