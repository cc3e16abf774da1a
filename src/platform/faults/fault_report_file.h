#pragma once

// A fault that ends the program is reported from inside its signal handler,
// where no window can be shown. The handler writes the report to
// "fault_report.txt" in the device root instead; the next start reads it,
// removes it and shows it together with the crash warning.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/faults/guard_kind.h"
#include "platform/file_mapping.h"

namespace tarvo::faults {

struct StoredFaultReport {
    GuardKind guard = GuardKind::program;
    std::uint32_t extra = 0;  // the port number of a reader's fault
    std::u16string report;
};

// Room for one stored report; a start-up accepts files shorter than this.
inline constexpr std::size_t k_stored_report_capacity = 1024;

std::u16string fault_report_path();

// The file's bytes for one report (not zero-terminated), written without
// allocating: a signal handler calls it. Returns the length, or 0 when it
// does not fit.
std::size_t compose_stored_report(GuardKind guard, std::uint32_t extra, std::string_view report,
                                  char* out, std::size_t capacity);

// The report stored in those bytes; nothing for bytes that are not one.
std::optional<StoredFaultReport> parse_stored_report(platform::ByteView bytes);

// Reads and removes the report of the previous run; a damaged file is removed
// too and gives nothing.
std::optional<StoredFaultReport> take_fault_report();

}  // namespace tarvo::faults
