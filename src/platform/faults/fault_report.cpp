/*
 * Turns a fault record or an exception's message into the readable report. Fault reports are built
 * piece by piece in a buffer of the caller's, without allocating, so the signal handler can use
 * the same code as ordinary callers. The two functions that return UTF-16 text build on this but
 * do allocate, so they belong outside the handler. A length of 0 means the fault is not described,
 * and the fault handler then passes the signal on.
 */
#include "platform/faults/fault_report.h"

#include <cstring>

#include "platform/text.h"

namespace tarvo::faults {

namespace {

struct CodeName {
    FaultCode code;
    const char* name;
};

// The faults the program describes besides access violations; every other
// code passes on to the system.
constexpr CodeName k_code_names[] = {
    {FaultCode::datatype_misalignment, "datatype misalignment"},
    {FaultCode::illegal_instruction, "illegal instruction"},
    {FaultCode::array_bounds_exceeded, "array bounds exceed"},
    {FaultCode::flt_divide_by_zero, "divide by zero (floating-point)"},
    {FaultCode::int_divide_by_zero, "divide by zero (integer)"},
    {FaultCode::priv_instruction, "priv instruction"},
    {FaultCode::stack_overflow, "stack overlow"},
};

// Null for a code missing from the table, such as int_overflow, which makes write_fault_report
// return 0.
const char* name_of(FaultCode code) {
    for (const CodeName& entry : k_code_names) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return nullptr;
}

// Appends to a fixed buffer without allocating; what does not fit is cut.
class ReportWriter {
  public:
    // Terminated at once, so the buffer is a valid string even when nothing is appended; with a
    // capacity of 0 it is never touched.
    ReportWriter(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {
        if (capacity_ > 0) {
            out_[0] = '\0';
        }
    }

    void text(const char* s) {
        while (*s != '\0') {
            put(*s++);
        }
    }

    // "0x%08x": at least eight digits, more for a wide address.
    void address(std::uintptr_t value) {
        // Two hex digits for each byte of the address is the most the loop can produce.
        char digits[2 * sizeof(value)];
        std::size_t count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        text("0x");
        // The digits were collected lowest first. 0x40a1c4 gives six of them, so two zeros go in
        // front and the result reads 0x0040a1c4.
        for (std::size_t i = count; i < 8; ++i) {
            put('0');
        }
        while (count > 0) {
            put(digits[--count]);
        }
    }

    void number(int value) {
        char digits[12];
        std::size_t count = 0;
        // Negated as unsigned, because the lowest int has no positive counterpart and negating it
        // as int would overflow.
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : value;
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) {
            put('-');
        }
        while (count > 0) {
            put(digits[--count]);
        }
    }

    void build() {
        text("(Build ");
        number(k_build_major);
        put('.');
        number(k_build_minor);
        put(')');
    }

    std::size_t length() const { return length_; }

  private:
    void put(char c) {
        // One byte stays reserved for the terminator: a capacity of 4 takes three characters, and
        // later ones are dropped without counting in the length.
        if (length_ + 1 < capacity_) {
            out_[length_++] = c;
            out_[length_] = '\0';
        }
    }

    char* out_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

}  // namespace

std::size_t write_fault_report(const FaultRecord& record, char* out, std::size_t capacity) {
    ReportWriter writer(out, capacity);
    if (record.code == FaultCode::access_violation) {
        // Without both parameters neither the access kind nor the address is known, so the record
        // counts as not described.
        if (record.parameter_count < 2) {
            return 0;
        }
        writer.text("Instruction at [");
        writer.address(record.instruction);
        writer.text("]\n");
        writer.text(record.parameters[0] == 0 ? "reads from" : "writes to");
        writer.text("\ninvalid address [");
        writer.address(record.parameters[1]);
        writer.text("].\n");
        writer.build();
        return writer.length();
    }
    const char* name = name_of(record.code);
    if (name == nullptr) {
        return 0;
    }
    writer.text("Instruction at [");
    writer.address(record.instruction);
    writer.text("]\ncaused ");
    writer.text(name);
    writer.text(".\n");
    writer.build();
    return writer.length();
}

std::optional<std::u16string> fault_report_text(const FaultRecord& record) {
    char report[k_report_capacity];
    if (write_fault_report(record, report, sizeof(report)) == 0) {
        return std::nullopt;
    }
    return platform::from_utf8(report);
}

std::u16string exception_report_text(const char* what) {
    char build[32];
    ReportWriter writer(build, sizeof(build));
    writer.build();
    // A null message comes from the guard's catch-all, where the thrown object has no what() to
    // ask.
    std::string report = what != nullptr && *what != '\0' ? what : "unknown exception";
    report += ".\n";
    report += build;
    return platform::from_utf8(report);
}

}  // namespace tarvo::faults
