/*
 * Puts faults into words at two moments: the reporters show a box while the program still runs,
 * and take_previous_fault_message() words the report that an earlier run left behind.
 * describe_fault() stands between a guard and its reporter, and its answer tells the guard whether
 * the fault was handled.
 */
#include "ui/messages/describe_fault.h"

#include "platform/faults/fault_report.h"
#include "platform/faults/fault_report_file.h"
#include "platform/resources/strings.h"
#include "ui/messages/message_box.h"

namespace tarvo::messages {

namespace {

constexpr std::uint32_t k_map_fault = 2007;
constexpr std::uint32_t k_program_fault = 2008;
constexpr std::uint32_t k_reader_fault = 2009;
constexpr std::uint32_t k_window_fault = 2010;

struct StoredFaultText {
    faults::GuardKind guard;
    std::uint32_t text_id;
};

// At the next start the window's fault is told as a plain program fault:
// its own text asks to press OK to close a program that is already gone.
constexpr StoredFaultText k_stored_fault_texts[] = {
    {faults::GuardKind::program, k_program_fault},
    {faults::GuardKind::window, k_program_fault},
    {faults::GuardKind::reader, k_reader_fault},
    {faults::GuardKind::render, k_map_fault},
};

}  // namespace

bool describe_fault(const faults::FaultRecord& record, const faults::FaultReporter& reporter,
                    std::uintptr_t extra) {
    const std::optional<std::u16string> report = faults::fault_report_text(record);
    if (!report) {
        return false;
    }
    // An empty reporter only silences the message; the answer is still true.
    if (reporter) {
        reporter(*report, extra);
    }
    return true;
}

// The second parameter is unused but needed to match the reporter's signature. The null owner lets
// present_message() put in the main window.
void report_program_fault(std::u16string_view report, std::uintptr_t) {
    show_error(nullptr, k_program_fault, report);
}

void report_window_fault(std::u16string_view report, std::uintptr_t) {
    show_error(nullptr, k_window_fault, report);
}

std::optional<std::u16string> take_previous_fault_message() {
    // Taking the report also removes it, so a second call finds nothing; the caller has to keep
    // the message.
    const std::optional<faults::StoredFaultReport> stored = faults::take_fault_report();
    if (!stored) {
        return std::nullopt;
    }
    // A guard kind without a row in the table keeps this general text.
    std::uint32_t text_id = k_program_fault;
    for (const StoredFaultText& entry : k_stored_fault_texts) {
        if (entry.guard == stored->guard) {
            text_id = entry.text_id;
        }
    }
    const std::u16string format = platform::load_string(text_id);
    // The reader's text takes two arguments, the extra value and then the report, while the others
    // take the report alone. The placeholders of the translated texts have to follow this order.
    if (text_id == k_reader_fault) {
        return format_message(format, stored->extra, stored->report);
    }
    return format_message(format, stored->report);
}

}  // namespace tarvo::messages
