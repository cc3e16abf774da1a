#pragma once

// The readable report of a fault, in the words the program has always used:
//   Instruction at [0x0040a1c4]
//   reads from
//   invalid address [0x00000000].
//   (Build 25.5)
// The report is English on purpose: it goes to the developer as it stands.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/faults/fault_record.h"

namespace tarvo::faults {

inline constexpr int k_build_major = 25;
inline constexpr int k_build_minor = 5;

// Longest report text, with room to spare for 64-bit addresses.
inline constexpr std::size_t k_report_capacity = 256;

// Writes the report into `out` (zero-terminated) and returns its length, or
// 0 for a fault the program does not describe. Touches nothing but `out`, so
// a signal handler may call it.
std::size_t write_fault_report(const FaultRecord& record, char* out, std::size_t capacity);

// The same report as a text; nothing for a fault the program does not describe.
std::optional<std::u16string> fault_report_text(const FaultRecord& record);

// The report of a C++ exception that escaped into a guard.
std::u16string exception_report_text(const char* what);

}  // namespace tarvo::faults
