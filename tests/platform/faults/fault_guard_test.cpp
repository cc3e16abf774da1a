/*
 * Runs the fault guards around real processor faults and escaped exceptions. Guards that end the
 * process are tried in a child through EXPECT_EXIT: the reporter prints to the child's stderr, the
 * exit code tells which guard acted, and the parent then fetches the stored report with
 * take_fault_report. Guards that come back run in the test process itself, with a recorder that
 * keeps what the reporter was given. When guards are nested, the innermost one handles the fault.
 */
#include "platform/faults/fault_guard.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include "fault_triggers.h"
#include "platform/faults/fault_report_file.h"
#include "platform/file_mapping.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace tarvo::faults {
namespace {

using test::divide_by_zero;
using test::execute_illegal_instruction;
using test::overflow_the_stack;
using test::read_through_null;
using test::write_through_null;

// Recorded by the reporters of the guards that come back.
struct Reported {
    // Owns its text, because the reporter is handed only a view.
    std::u16string report;
    std::uintptr_t extra = 0;
    int count = 0;
};

// The returned reporter refers to the given object, which must therefore outlive the guard call.
FaultReporter recorder(Reported& reported) {
    return [&reported](std::u16string_view report, std::uintptr_t extra) {
        reported.report = report;
        reported.extra = extra;
        ++reported.count;
    };
}

// In a child that is about to end, a reporter can only say what it got.
void print_report(std::u16string_view report, std::uintptr_t extra) {
    // EXPECT_EXIT matches its pattern against stderr, so the report has to go there; the number
    // comes first to make it checkable as well.
    std::fprintf(stderr, "reported %u: %s\n", static_cast<unsigned>(extra),
                 platform::to_utf8(report).c_str());
}

// Uses plain write() on constant text, since after a signal only async-signal-safe calls are
// allowed and the stdio functions are not among them. The sizes drop the terminating zero.
void hook_that_says_so(FaultExit how) {
    constexpr char k_signal[] = "exit hook ran after a signal\n";
    constexpr char k_exception[] = "exit hook ran after an exception\n";
    const bool signal = how == FaultExit::after_signal;
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, signal ? k_signal : k_exception,
                signal ? sizeof(k_signal) - 1 : sizeof(k_exception) - 1);
}

bool contains(std::u16string_view text, std::string_view part) {
    return text.find(platform::from_utf8(part)) != std::u16string_view::npos;
}

// A fault the program does not describe ends it the system's way: killed by
// the signal, or, under the address sanitizer, by the sanitizer's own report.
bool ended_by_system(int status) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool k_sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The feature test sits in an #if of its own because a compiler without __has_feature could
    // not parse it in a joined condition.
    constexpr bool k_sanitized = true;
#else
    constexpr bool k_sanitized = false;
#endif
#else
    constexpr bool k_sanitized = false;
#endif
    if (WIFSIGNALED(status)) {
        return true;
    }
    // 3 and 255 are the exit codes of the guards; accepting them would let a fault that a guard
    // did handle pass as the system's.
    return k_sanitized && WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
           WEXITSTATUS(status) != 3 && WEXITSTATUS(status) != 255;
}

class FaultGuardTest : public ::testing::Test {
  protected:
    // In the fast style the child is forked in place and goes straight to the statement, so it
    // shares the fixture and the exit hook already set up by the parent.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    // The hook is global to the process and would otherwise stay set for the next test.
    void TearDown() override { set_fault_exit_hook(nullptr); }

    // Built anew for each test before its body runs, so parent and child work with the same
    // folder.
    test::TempHome home_;
};

TEST_F(FaultGuardTest, ProgramGuardReportsAFaultToTheNextStartAndEndsWithMinusOne) {
    struct Case {
        void (*trigger)();
        // A regular expression, hence the escaped brackets; the table in the render guard test
        // holds plain text instead.
        const char* shown;
    };
    const Case cases[] = {
        {[] { read_through_null(); }, "reads from\ninvalid address \\[0x00000000\\]"},
        {[] { divide_by_zero(); }, "caused divide by zero \\(integer\\)"},
        {[] { overflow_the_stack(0); }, "caused stack overlow"},
        {[] { execute_illegal_instruction(); }, "caused illegal instruction"},
    };
    for (const Case& c : cases) {
        // An exit status keeps only the low eight bits, so -1 arrives as 255.
        EXPECT_EXIT(guard_program(
                        [&] {
                            c.trigger();
                            return 0;
                        },
                        print_report),
                    ::testing::ExitedWithCode(255), c.shown);
        const auto stored = take_fault_report();
        ASSERT_TRUE(stored) << c.shown;
        EXPECT_EQ(stored->guard, GuardKind::program);
        EXPECT_TRUE(contains(stored->report, "Instruction at [0x")) << c.shown;
        EXPECT_TRUE(contains(stored->report, "(Build 25.5)")) << c.shown;
    }
}

TEST_F(FaultGuardTest, StoredReportHasTheExactTextOfANullRead) {
    // The empty pattern accepts whatever is printed, as the text is checked on the stored report.
    EXPECT_EXIT(guard_program([] { return read_through_null(); }, print_report),
                ::testing::ExitedWithCode(255), "");
    const auto stored = take_fault_report();
    ASSERT_TRUE(stored);
    const std::string report = platform::to_utf8(stored->report);
    // The instruction address differs from build to build, so only the text before and after it is
    // compared.
    EXPECT_TRUE(report.starts_with("Instruction at [0x")) << report;
    EXPECT_TRUE(report.ends_with("]\nreads from\ninvalid address [0x00000000].\n(Build 25.5)"))
        << report;
}

// The window guard is the inner one, so its code 3 and its kind are expected, not the program
// guard's 255. The pattern also fixes the order: first the report, then the exit hook.
TEST_F(FaultGuardTest, WindowGuardInsideTheProgramGuardWinsAndEndsWithThree) {
    set_fault_exit_hook(hook_that_says_so);
    EXPECT_EXIT(guard_program(
                    [] {
                        guard_window_message([] { write_through_null(); }, print_report);
                        return 0;
                    },
                    print_report),
                ::testing::ExitedWithCode(3),
                "writes to\ninvalid address \\[0x00000000\\].*exit hook ran after a signal");
    const auto stored = take_fault_report();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->guard, GuardKind::window);
    EXPECT_TRUE(contains(stored->report, "writes to\ninvalid address [0x00000000]."));
}

// The exception's what() text becomes the report, with a full stop and the build line added. The
// dots around "Build" in the pattern stand for the brackets.
TEST_F(FaultGuardTest, WindowGuardShowsAnEscapedExceptionThenEndsWithThree) {
    set_fault_exit_hook(hook_that_says_so);
    EXPECT_EXIT(
        guard_window_message([] { throw std::runtime_error("no such page"); }, print_report),
        ::testing::ExitedWithCode(3),
        "reported 0: no such page.\n.Build 25.5.*exit hook ran after an exception");
}

// Unlike a fault, an escaped exception does not end the process here: the guard reports it and
// returns -1, so no child is needed.
TEST_F(FaultGuardTest, ProgramGuardShowsAnEscapedExceptionAndAnswersMinusOne) {
    Reported reported;
    EXPECT_EQ(guard_program([]() -> int { throw std::bad_alloc(); }, recorder(reported)), -1);
    EXPECT_EQ(reported.count, 1);
    EXPECT_TRUE(contains(reported.report, "(Build 25.5)"));
    // Without a fault the body's own value comes back and the reporter is not called, so the count
    // stays at 1.
    EXPECT_EQ(guard_program([] { return 7; }, recorder(reported)), 7);
    EXPECT_EQ(reported.count, 1);
}

// The cases run one after another in the same process, so each also shows that the guard still
// works after the fault before it. A stack overflow is the hardest of them, since its handler
// cannot run on the exhausted stack.
TEST_F(FaultGuardTest, RenderGuardReportsAndTheProgramGoesOn) {
    struct Case {
        void (*trigger)();
        const char* shown;
    };
    const Case cases[] = {
        {[] { read_through_null(); }, "reads from\ninvalid address [0x00000000]."},
        {[] { divide_by_zero(); }, "caused divide by zero (integer)."},
        {[] { overflow_the_stack(0); }, "caused stack overlow."},
        {[] { throw platform::DamagedData(); }, "damaged data."},
    };
    for (const Case& c : cases) {
        Reported reported;
        EXPECT_FALSE(guard_render(c.trigger, recorder(reported))) << c.shown;
        EXPECT_EQ(reported.count, 1) << c.shown;
        EXPECT_TRUE(contains(reported.report, c.shown)) << platform::to_utf8(reported.report);
    }
    Reported none;
    int rendered = 0;
    EXPECT_TRUE(guard_render([&] { ++rendered; }, recorder(none)));
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(none.count, 0);
}

TEST_F(FaultGuardTest, RenderGuardInsideTheWindowGuardKeepsTheProgramRunning) {
    Reported render_report;
    int after = 0;
    const int result = guard_program(
        [&] {
            guard_window_message(
                [&] {
                    guard_render([] { divide_by_zero(); }, recorder(render_report));
                    // Reached only if control returns to the window guard's body after the render
                    // guard has dealt with the fault.
                    ++after;
                },
                print_report);
            // The guards above are gone: a later fault is the program's.
            return 5;
        },
        print_report);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(render_report.count, 1);
    // A fault that the program survived leaves nothing for the next start.
    EXPECT_FALSE(take_fault_report());
}

TEST_F(FaultGuardTest, RenderGuardWorksOnEveryThread) {
    Reported overflow;
    Reported null_read;
    // An alternate signal stack belongs to a single thread, so preparation on the main thread
    // would not help the overflow in this one. The null read afterwards shows that the thread can
    // be guarded again.
    std::thread worker([&] {
        guard_render([] { overflow_the_stack(0); }, recorder(overflow));
        guard_render([] { read_through_null(); }, recorder(null_read));
    });
    worker.join();
    EXPECT_TRUE(contains(overflow.report, "caused stack overlow."));
    EXPECT_TRUE(contains(null_read.report, "reads from"));
}

TEST_F(FaultGuardTest, ReaderGuardEndsItsThreadWithTwoAfterAnException) {
    Reported reported;
    int result = 0;
    std::thread reader([&] {
        result = guard_reader(
            4, []() -> int { throw std::runtime_error("port gone"); }, recorder(reported));
    });
    // Joined before the results are read, as the reader thread writes them without a lock.
    reader.join();
    EXPECT_EQ(result, 2);
    // The first argument of guard_reader comes back to the reporter as the extra value.
    EXPECT_EQ(reported.extra, 4u);
    EXPECT_TRUE(contains(reported.report, "port gone."));
    EXPECT_EQ(guard_reader(
                  5, [] { return 1; }, recorder(reported)),
              1);
}

// The thread is started inside the statement because a fork carries over only the calling thread.
// _Exit(0) is reached only if the fault did not end the child, and then fails the expected 255.
TEST_F(FaultGuardTest, ReaderFaultEndsTheProgramWithTheReadersReport) {
    EXPECT_EXIT(
        {
            std::thread reader([] {
                guard_reader(
                    7, [] { return read_through_null(); }, print_report);
            });
            reader.join();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(255), "reads from");
    const auto stored = take_fault_report();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->guard, GuardKind::reader);
    EXPECT_EQ(stored->extra, 7u);
}

// raise() delivers the same signal number as a bad access, so the number alone cannot decide. In
// the second child an empty render guard runs first, so guards have already been used in that
// process when the unguarded thread faults.
TEST_F(FaultGuardTest, FaultsThatAreNotTheProgramsPassToTheSystem) {
    // A signal sent by someone else is not a processor fault.
    EXPECT_EXIT(guard_program(
                    [] {
                        std::raise(SIGSEGV);
                        return 0;
                    },
                    print_report),
                ended_by_system, "");
    EXPECT_FALSE(take_fault_report());
    // A thread outside every guard gets no report.
    EXPECT_EXIT(
        {
            guard_render([] {}, print_report);
            std::thread unguarded([] { read_through_null(); });
            unguarded.join();
            std::_Exit(0);
        },
        ended_by_system, "");
    EXPECT_FALSE(take_fault_report());
}

}  // namespace
}  // namespace tarvo::faults
