/*
 * Pins the exact wording of fault reports. write_fault_report fills a caller's buffer with UTF-8
 * and returns the length, while fault_report_text gives the same text as an optional UTF-16
 * string, so known and unknown faults are checked through both. exception_report_text covers the
 * other source of reports, the message of an exception.
 */
#include "platform/faults/fault_report.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/text.h"

namespace tarvo::faults {
namespace {

TEST(FaultReport, DescribesEachKnownFault) {
    struct Case {
        FaultRecord record;
        const char* report;
    };
    // Addresses have at least eight hex digits and grow when they need more: 0x10 becomes
    // 0x00000010, while 0x55d1c3e4a1b0 keeps all twelve. The flag of access_violation picks "reads
    // from" (false) or "writes to" (true).
    const Case cases[] = {
        {access_violation(0x4001a2c, false, 0),
         "Instruction at [0x04001a2c]\nreads from\ninvalid address [0x00000000].\n(Build 25.5)"},
        {access_violation(0x10, true, 0xdeadbeef),
         "Instruction at [0x00000010]\nwrites to\ninvalid address [0xdeadbeef].\n(Build 25.5)"},
        {access_violation(0x55d1c3e4a1b0, false, 0x7ffc12345678),
         "Instruction at [0x55d1c3e4a1b0]\nreads from\ninvalid address [0x7ffc12345678].\n"
         "(Build 25.5)"},
        {{FaultCode::datatype_misalignment, 0x1234},
         "Instruction at [0x00001234]\ncaused datatype misalignment.\n(Build 25.5)"},
        {{FaultCode::illegal_instruction, 0x1234},
         "Instruction at [0x00001234]\ncaused illegal instruction.\n(Build 25.5)"},
        {{FaultCode::array_bounds_exceeded, 0x1234},
         "Instruction at [0x00001234]\ncaused array bounds exceed.\n(Build 25.5)"},
        {{FaultCode::flt_divide_by_zero, 0x1234},
         "Instruction at [0x00001234]\ncaused divide by zero (floating-point).\n(Build 25.5)"},
        {{FaultCode::int_divide_by_zero, 0x1234},
         "Instruction at [0x00001234]\ncaused divide by zero (integer).\n(Build 25.5)"},
        {{FaultCode::priv_instruction, 0x1234},
         "Instruction at [0x00001234]\ncaused priv instruction.\n(Build 25.5)"},
        {{FaultCode::stack_overflow, 0x1234},
         "Instruction at [0x00001234]\ncaused stack overlow.\n(Build 25.5)"},
    };
    for (const Case& c : cases) {
        char out[k_report_capacity];
        const std::size_t length = write_fault_report(c.record, out, sizeof(out));
        EXPECT_STREQ(out, c.report);
        // The length leaves out the terminator, which the string comparison before it needs to be
        // there.
        EXPECT_EQ(length, std::string_view(c.report).size()) << c.report;
        EXPECT_EQ(fault_report_text(c.record), platform::from_utf8(c.report)) << c.report;
    }
}

TEST(FaultReport, LeavesUnknownFaultsToTheSystem) {
    // The code is a known one, but with a single parameter left the record cannot give both the
    // kind of access and the address, so it counts as unknown.
    FaultRecord short_violation = access_violation(0x1000, false, 0);
    short_violation.parameter_count = 1;
    const FaultRecord unknown[] = {
        short_violation,
        {FaultCode::int_overflow, 0x1000},
        {FaultCode::flt_invalid_operation, 0x1000},
        {static_cast<FaultCode>(0xE06D7363), 0x1000},
    };
    for (const FaultRecord& record : unknown) {
        char out[k_report_capacity];
        // For an unknown fault the buffer version answers 0 and the text version an empty
        // optional. Callers have to test for these before they show anything.
        EXPECT_EQ(write_fault_report(record, out, sizeof(out)), 0u)
            << static_cast<std::uint32_t>(record.code);
        EXPECT_FALSE(fault_report_text(record));
    }
}

TEST(FaultReport, CutsAtTheBufferWithoutOverrunningIt) {
    // The buffer has 24 bytes but the call is told 16. The bytes after that keep their 'x' unless
    // the writer runs over its limit.
    char out[24];
    std::memset(out, 'x', sizeof(out));
    const std::size_t length = write_fault_report(access_violation(1, false, 2), out, 16);
    // "Instruction at " is 15 characters, which together with the terminator fill the 16 bytes
    // exactly.
    EXPECT_EQ(length, 15u);
    EXPECT_STREQ(out, "Instruction at ");
    EXPECT_EQ(out[16], 'x');
}

TEST(FaultReport, ExceptionsAreDescribedByTheirMessage) {
    // The message gets a full stop and the build line. A null message is allowed and is replaced
    // by fixed words.
    EXPECT_EQ(exception_report_text("damaged data"), u"damaged data.\n(Build 25.5)");
    EXPECT_EQ(exception_report_text(nullptr), u"unknown exception.\n(Build 25.5)");
}

}  // namespace
}  // namespace tarvo::faults
