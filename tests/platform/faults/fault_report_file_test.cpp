/*
 * Checks the byte form in which a fault report is stored and the way it is picked up later.
 * compose_stored_report turns a guard, an extra number and the report text into bytes, and
 * parse_stored_report has to give the same three back or reject the bytes. take_fault_report does
 * that reading on the file at fault_report_path() and removes the file, whether or not it parses.
 * Both directions share the limit k_stored_report_capacity, so the tests also pin its exact edge.
 */
#include "platform/faults/fault_report_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "support/temp_folder.h"

namespace tarvo::faults {
namespace {

platform::ByteView bytes_of(const std::string& text) {
    return platform::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The returned length sets the size of the string, so nothing here relies on a terminator, and a
// refused report (length 0) comes back as an empty string.
std::string composed(GuardKind guard, std::uint32_t extra, std::string_view report) {
    char out[k_stored_report_capacity];
    const std::size_t length = compose_stored_report(guard, extra, report, out, sizeof(out));
    return std::string(out, length);
}

TEST(StoredFaultReport, ReadsBackWhatTheHandlerWrites) {
    // The text has line feeds of its own, so the parser has to take everything after the extra
    // line as the report, not just one line.
    const std::string report = "Instruction at [0x00001234]\ncaused stack overlow.\n(Build 25.5)";
    const GuardKind guards[] = {GuardKind::program, GuardKind::window, GuardKind::reader,
                                GuardKind::render};
    for (GuardKind guard : guards) {
        const std::string bytes = composed(guard, 19, report);
        const auto stored = parse_stored_report(bytes_of(bytes));
        ASSERT_TRUE(stored) << bytes;
        EXPECT_EQ(stored->guard, guard);
        EXPECT_EQ(stored->extra, 19u);
        EXPECT_EQ(stored->report, platform::from_utf8(report));
    }
}

TEST(StoredFaultReport, ComposingRefusesWhatDoesNotFit) {
    char out[40];
    // The 64 letters alone exceed the 40 bytes of the buffer. The result must be 0, not a
    // shortened report.
    EXPECT_EQ(compose_stored_report(GuardKind::program, 0, std::string(64, 'a'), out, sizeof(out)),
              0u);
}

TEST(StoredFaultReport, RejectsBytesThatAreNotAReport) {
    const std::string good = composed(GuardKind::reader, 3, "caused x.");
    // Covers missing lines, an unknown guard, a negative number, one above the 32-bit limit of
    // 4294967295, a control byte, bytes outside ASCII, a missing last line feed, a heading in the
    // wrong case and too much data.
    const std::string damaged[] = {
        "",
        "tarvo fault report\n",
        "tarvo fault report\nguard: window\n",
        "tarvo fault report\nguard: window\nextra: 0\n",
        "tarvo fault report\nguard: kernel\nextra: 0\nreport\n",
        "tarvo fault report\nguard: window\nextra: -1\nreport\n",
        "tarvo fault report\nguard: window\nextra: 99999999999\nreport\n",
        "tarvo fault report\nguard: window\nextra: 0\nbad \x01 byte\n",
        "tarvo fault report\nguard: window\nextra: 0\n\xd0\x9f\n",
        "tarvo fault report\nguard: window\nextra: 0\ncut short",
        "TARVO FAULT REPORT\nguard: window\nextra: 0\nreport\n",
        good + std::string(k_stored_report_capacity, 'a'),
    };
    // The undamaged bytes must parse first, or the rejection of the long entry built from them
    // would prove nothing.
    ASSERT_TRUE(parse_stored_report(bytes_of(good)));
    for (const std::string& bytes : damaged) {
        EXPECT_FALSE(parse_stored_report(bytes_of(bytes))) << bytes.substr(0, 80);
    }
}

TEST(StoredFaultReport, AcceptsFilesUpToOneByteShortOfTheCapacity) {
    const std::string head = "tarvo fault report\nguard: program\nextra: 0\n";
    // The head, capacity - 2 - head letters and one line feed add up to capacity - 1 bytes, the
    // longest file that is accepted.
    const std::string longest =
        head + std::string(k_stored_report_capacity - 2 - head.size(), 'a') + "\n";
    const auto stored = parse_stored_report(bytes_of(longest));
    ASSERT_TRUE(stored);
    // What the parser accepts must also fit when composed again into a buffer of the full
    // capacity.
    EXPECT_GT(composed(stored->guard, stored->extra, platform::to_utf8(stored->report)).size(), 0u);
    // Swapping the last line feed for "a" and a new line feed gives exactly capacity bytes. The
    // form stays valid, so the length alone causes the rejection.
    const std::string too_long = longest.substr(0, longest.size() - 1) + "a\n";
    EXPECT_FALSE(parse_stored_report(bytes_of(too_long)));
}

TEST(StoredFaultReport, TakingReadsOnceAndRemovesTheFile) {
    test::TempHome home;
    EXPECT_FALSE(take_fault_report());

    const std::string path = platform::native_path(fault_report_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the report is taken.
    std::ofstream(path, std::ios::binary) << composed(GuardKind::window, 0, "caused y.");
    const auto stored = take_fault_report();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->guard, GuardKind::window);
    EXPECT_EQ(stored->report, u"caused y.");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(take_fault_report());
}

TEST(StoredFaultReport, ADamagedFileIsRemovedAndGivesNothing) {
    test::TempHome home;
    const std::string path = platform::native_path(fault_report_path());
    std::ofstream(path, std::ios::binary) << "garbage";
    EXPECT_FALSE(take_fault_report());
    // Removal does not depend on parsing, so the same garbage is not met again at the next call.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tarvo::faults
