/*
 * Follows a program fault from its description to the text the user reads. describe_fault words
 * the fault and hands it to a reporter; the guard reporters show it in a box; a report stored on
 * disk is told at the next start and then dropped. Two tests let a child process really fail and
 * check its exit code and what it leaves behind.
 */
#include "ui/messages/describe_fault.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "platform/faults/fault_report_file.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "recording_presenter.h"
#include "support/temp_folder.h"

namespace tarvo::messages {
namespace {

struct Reported {
    std::u16string report;
    std::uintptr_t extra = 0;
    int count = 0;
};

TEST(DescribeFault, HandsTheReportToTheReporterWithTheExtraValue) {
    Reported reported;
    const faults::FaultReporter reporter = [&](std::u16string_view report, std::uintptr_t extra) {
        // The new value is built in full before it is assigned, so count + 1 still reads the old
        // count.
        reported = {std::u16string(report), extra, reported.count + 1};
    };
    // The false argument gives the wording "reads from", and both addresses are padded to eight
    // hex digits.
    EXPECT_TRUE(describe_fault(faults::access_violation(0x1000, false, 0), reporter, 7));
    EXPECT_EQ(reported.report,
              u"Instruction at [0x00001000]\nreads from\ninvalid address [0x00000000].\n"
              u"(Build 25.5)");
    EXPECT_EQ(reported.extra, 7u);

    EXPECT_TRUE(describe_fault({faults::FaultCode::int_divide_by_zero, 0x20}, reporter, 0));
    EXPECT_EQ(reported.report,
              u"Instruction at [0x00000020]\ncaused divide by zero (integer).\n(Build 25.5)");

    // This fault code is refused: the result is false and the reporter is not called, so the count
    // stays at 2.
    EXPECT_FALSE(describe_fault({faults::FaultCode::flt_overflow, 0x20}, reporter, 0));
    EXPECT_EQ(reported.count, 2);
}

TEST(DescribeFault, GuardReportersShowTheirTexts) {
    test::TempHome home;
    test::RecordingPresenter presenter;
    report_program_fault(u"R", 0);
    EXPECT_EQ(presenter.last().text, u"Программный сбой.\n\nR");
    report_window_fault(u"R", 0);
    EXPECT_EQ(presenter.last().text,
              u"Программный сбой:\n\nR\n\nНажмите ОК, чтобы закрыть приложение.");
    for (const MessageBoxRequest& box : presenter.boxes) {
        EXPECT_EQ(box.kind, BoxKind::error);
    }
}

TEST(DescribeFault, ThePreviousRunsReportIsToldOnceAtTheNextStart) {
    test::TempHome home;
    EXPECT_FALSE(take_previous_fault_message());
    struct Case {
        faults::GuardKind guard;
        std::uint32_t extra;
        std::u16string_view message;
    };
    // A stored window fault reads like a program fault, without the line about pressing OK, since
    // that run is already over. For the reader guard the extra value is the port number, so 6
    // becomes COM6.
    const Case cases[] = {
        {faults::GuardKind::program, 0, u"Программный сбой.\n\ncaused z."},
        {faults::GuardKind::window, 0, u"Программный сбой.\n\ncaused z."},
        {faults::GuardKind::reader, 6,
         u"Программный сбой при обработке данных из COM6.\n\ncaused z."},
    };
    for (const Case& c : cases) {
        char bytes[faults::k_stored_report_capacity];
        const std::size_t length =
            faults::compose_stored_report(c.guard, c.extra, "caused z.", bytes, sizeof(bytes));
        // The temporary stream closes at the end of this statement, so the report is fully on disk
        // before it is read back. The length is passed because the buffer is written as raw bytes.
        std::ofstream(platform::native_path(faults::fault_report_path()), std::ios::binary)
            .write(bytes, static_cast<std::streamsize>(length));
        EXPECT_EQ(take_previous_fault_message(), c.message);
        // The first call used the report up, so a second one finds nothing.
        EXPECT_FALSE(take_previous_fault_message());
    }
}

// The pointer is volatile, so its value is loaded at run time and the compiler cannot assume it is
// null and drop the read.
int* volatile g_null_pointer = nullptr;

// Kept out of line and free of sanitizer checks, so that the read itself raises the fault the
// guard has to catch.
__attribute__((noinline, no_sanitize("address", "undefined"))) int read_through_null() {
    return *g_null_pointer;
}

TEST(DescribeFault, ANullReadThatEndsTheProgramIsToldAtTheNextStart) {
    // The fast style forks, so the child works with the temporary home made below and the parent
    // can read the report it leaves there.
    GTEST_FLAG_SET(death_test_style, "fast");
    test::TempHome home;
    EXPECT_EXIT(faults::guard_program([] { return read_through_null(); }, report_program_fault),
                ::testing::ExitedWithCode(255), "");
    const std::optional<std::u16string> message = take_previous_fault_message();
    ASSERT_TRUE(message);
    const std::string text = platform::to_utf8(*message);
    // The instruction address differs between builds, so only the text on either side of it is
    // compared.
    EXPECT_TRUE(text.starts_with("Программный сбой.\n\nInstruction at [0x")) << text;
    EXPECT_TRUE(text.ends_with("]\nreads from\ninvalid address [0x00000000].\n(Build 25.5)"))
        << text;
}

// The user reads the window's fault in a box before the process ends.
TEST(DescribeFault, WindowGuardShowsText2010ThenEndsWithThree) {
    GTEST_FLAG_SET(death_test_style, "fast");
    test::TempHome home;
    // What the child records in memory is lost to the parent, so its presenter prints the box to
    // stderr, where EXPECT_EXIT looks. The expected text is a pattern: a dot stands for each
    // parenthesis, which would otherwise form a group.
    EXPECT_EXIT(
        {
            set_message_box_presenter([](const MessageBoxRequest& box) {
                std::fprintf(stderr, "box: %s\n", platform::to_utf8(box.text).c_str());
                return true;
            });
            faults::guard_window_message([] { throw std::runtime_error("bad page"); },
                                         report_window_fault);
        },
        ::testing::ExitedWithCode(3), "box: Программный сбой:\n\nbad page.\n.Build 25.5.");
}

}  // namespace
}  // namespace tarvo::messages
