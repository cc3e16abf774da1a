#pragma once

// Fault reports for the user: the readable description of a fault and the
// reporters that the program's guards show it with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/faults/fault_guard.h"
#include "platform/faults/fault_record.h"

namespace tarvo::messages {

// Builds the report for the fault and, when the program describes such a
// fault, gives it to the reporter with the extra value and answers true, so
// the guard's recovery runs. A fault it does not describe answers false and
// is left to the system.
bool describe_fault(const faults::FaultRecord& record, const faults::FaultReporter& reporter,
                    std::uintptr_t extra);

// The reporters of the guards that show a message box.
void report_program_fault(std::u16string_view report, std::uintptr_t extra);  // text 2008
void report_window_fault(std::u16string_view report, std::uintptr_t extra);   // text 2010

// The message about a fault that ended the previous run, to be shown with
// the crash warning; nothing when the previous run left no report. The
// report file is removed.
std::optional<std::u16string> take_previous_fault_message();

}  // namespace tarvo::messages
