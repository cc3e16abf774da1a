#pragma once

// What the program knows about a processor fault: the system's fault code,
// the address of the faulting instruction and, for a memory fault, the
// access kind and the address it tried to reach. The codes are the ones the
// system has always reported, whatever mechanism caught the fault.

#include <cstdint>

namespace tarvo::faults {

enum class FaultCode : std::uint32_t {
    access_violation = 0xC0000005,
    datatype_misalignment = 0x80000002,
    illegal_instruction = 0xC000001D,
    array_bounds_exceeded = 0xC000008C,
    flt_divide_by_zero = 0xC000008E,
    flt_inexact_result = 0xC000008F,
    flt_invalid_operation = 0xC0000090,
    flt_overflow = 0xC0000091,
    flt_underflow = 0xC0000093,
    int_divide_by_zero = 0xC0000094,
    int_overflow = 0xC0000095,
    priv_instruction = 0xC0000096,
    stack_overflow = 0xC00000FD,
};

struct FaultRecord {
    FaultCode code = FaultCode::access_violation;
    std::uintptr_t instruction = 0;
    // For an access violation: [0] is 0 for a read and 1 for a write, [1] is
    // the address that was accessed.
    std::uint32_t parameter_count = 0;
    std::uintptr_t parameters[2] = {0, 0};
};

// An access violation record with both parameters.
constexpr FaultRecord access_violation(std::uintptr_t instruction, bool write,
                                       std::uintptr_t address) {
    return FaultRecord{FaultCode::access_violation, instruction, 2, {write ? 1u : 0u, address}};
}

}  // namespace tarvo::faults
