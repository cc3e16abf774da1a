#include "platform/faults/fault_guard.h"

#include <fcntl.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <string>

#include "platform/faults/fault_record.h"
#include "platform/faults/fault_report.h"
#include "platform/faults/fault_report_file.h"
#include "platform/faults/guard_kind.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace tarvo::faults {

namespace {

// ---- Guard frames ---------------------------------------------------------

struct StackBounds {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};

struct GuardFrame {
    GuardKind kind;
    std::uintptr_t extra;
    GuardFrame* previous;
    sigjmp_buf jump;
    FaultRecord record;
};

// Plain values, so that the signal handler reads them without any lazy
// initialisation.
constinit thread_local GuardFrame* t_innermost = nullptr;
constinit thread_local StackBounds t_stack = {};

std::atomic<FaultExitHook> g_exit_hook{nullptr};

// The report file's native path, prepared outside the handler.
constinit char g_report_path[4096] = {};
std::atomic<bool> g_report_path_ready{false};

void prepare_report_path() {
    static std::mutex mutex;
    const std::string path = platform::native_path(fault_report_path());
    std::lock_guard lock(mutex);
    if (path.size() >= sizeof(g_report_path) || path == g_report_path) {
        return;
    }
    std::memcpy(g_report_path, path.c_str(), path.size() + 1);
    g_report_path_ready.store(true);
}

StackBounds current_stack_bounds() {
    StackBounds bounds;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) {
        return bounds;
    }
    void* address = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &address, &size) == 0) {
        bounds.low = reinterpret_cast<std::uintptr_t>(address);
        bounds.high = bounds.low + size;
    }
    pthread_attr_destroy(&attr);
    return bounds;
}

// A stack overflow faults on the guard area below the stack, and the handler
// then needs a stack of its own. Each thread that enters its outermost guard
// gets one unless it already has one (a sanitizer's, for instance).
class AlternateStack {
  public:
    AlternateStack() = default;
    void install() {
        stack_t current{};
        if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) {
            return;
        }
        size_ = std::max<std::size_t>(64 * 1024, static_cast<std::size_t>(SIGSTKSZ) * 4);
        void* memory =
            mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            return;
        }
        stack_t ours{};
        ours.ss_sp = memory;
        ours.ss_size = size_;
        if (sigaltstack(&ours, nullptr) != 0) {
            munmap(memory, size_);
            return;
        }
        memory_ = memory;
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;
    ~AlternateStack() {
        if (memory_ == nullptr) {
            return;
        }
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory_, size_);
    }

  private:
    void* memory_ = nullptr;
    std::size_t size_ = 0;
};

void install_fault_handlers();

// Pushes a frame on the thread's guard stack for the lifetime of one guarded
// region; the outermost frame of a thread also prepares the thread.
class FrameScope {
  public:
    FrameScope(GuardFrame& frame, GuardKind kind, std::uintptr_t extra) : frame_(frame) {
        install_fault_handlers();
        frame_.kind = kind;
        frame_.extra = extra;
        frame_.previous = t_innermost;
        if (frame_.previous == nullptr) {
            prepare_report_path();
            t_stack = current_stack_bounds();
            alternate_stack_.install();
        }
        t_innermost = &frame_;
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
    ~FrameScope() { t_innermost = frame_.previous; }

  private:
    GuardFrame& frame_;
    AlternateStack alternate_stack_;
};

// ---- From a signal to a fault record --------------------------------------

struct SignalCode {
    int signal;
    int code;
    FaultCode fault;
};

// Codes without an entry here are faults the program does not describe.
constexpr SignalCode k_signal_codes[] = {
    {SIGSEGV, SEGV_MAPERR, FaultCode::access_violation},
    {SIGSEGV, SEGV_ACCERR, FaultCode::access_violation},
#ifdef SEGV_BNDERR
    {SIGSEGV, SEGV_BNDERR, FaultCode::array_bounds_exceeded},
#endif
#ifdef SEGV_PKUERR
    {SIGSEGV, SEGV_PKUERR, FaultCode::access_violation},
#endif
    {SIGBUS, BUS_ADRALN, FaultCode::datatype_misalignment},
    {SIGBUS, BUS_ADRERR, FaultCode::access_violation},
    {SIGBUS, BUS_OBJERR, FaultCode::access_violation},
    {SIGFPE, FPE_INTDIV, FaultCode::int_divide_by_zero},
    {SIGFPE, FPE_INTOVF, FaultCode::int_overflow},
    {SIGFPE, FPE_FLTDIV, FaultCode::flt_divide_by_zero},
    {SIGFPE, FPE_FLTOVF, FaultCode::flt_overflow},
    {SIGFPE, FPE_FLTUND, FaultCode::flt_underflow},
    {SIGFPE, FPE_FLTRES, FaultCode::flt_inexact_result},
    {SIGFPE, FPE_FLTINV, FaultCode::flt_invalid_operation},
    {SIGFPE, FPE_FLTSUB, FaultCode::array_bounds_exceeded},
    {SIGILL, ILL_ILLOPC, FaultCode::illegal_instruction},
    {SIGILL, ILL_ILLOPN, FaultCode::illegal_instruction},
    {SIGILL, ILL_ILLADR, FaultCode::illegal_instruction},
    {SIGILL, ILL_ILLTRP, FaultCode::illegal_instruction},
    {SIGILL, ILL_PRVOPC, FaultCode::priv_instruction},
    {SIGILL, ILL_PRVREG, FaultCode::priv_instruction},
    {SIGILL, ILL_COPROC, FaultCode::illegal_instruction},
    {SIGILL, ILL_BADSTK, FaultCode::stack_overflow},
};

constexpr int k_fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct sigaction g_previous_actions[std::size(k_fault_signals)];

std::uintptr_t instruction_address([[maybe_unused]] const ucontext_t* context,
                                   [[maybe_unused]] const siginfo_t* info) {
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(context->uc_mcontext.pc);
#else
    return reinterpret_cast<std::uintptr_t>(info->si_addr);
#endif
}

bool is_write_access(const ucontext_t* context) {
#if defined(__x86_64__)
    // Bit 1 of the page-fault error code says the access was a write.
    return (context->uc_mcontext.gregs[REG_ERR] & 0x2) != 0;
#else
    (void)context;
    return false;
#endif
}

// A memory fault just below the thread's stack (in its guard area) is the
// stack running out.
bool is_stack_overflow(std::uintptr_t address) {
    constexpr std::uintptr_t k_guard_reach = 1024 * 1024 + 64 * 1024;
    constexpr std::uintptr_t k_page = 4096;
    if (t_stack.low == 0) {
        return false;
    }
    const std::uintptr_t lowest = t_stack.low > k_guard_reach ? t_stack.low - k_guard_reach : 0;
    return address >= lowest && address < t_stack.low + k_page;
}

std::optional<FaultRecord> record_from_signal(int signal, const siginfo_t* info,
                                              const ucontext_t* context) {
    const SignalCode* match = nullptr;
    for (const SignalCode& entry : k_signal_codes) {
        if (entry.signal == signal && entry.code == info->si_code) {
            match = &entry;
            break;
        }
    }
    if (match == nullptr) {
        return std::nullopt;
    }
    FaultRecord record;
    record.code = match->fault;
    record.instruction = instruction_address(context, info);
    if (record.code == FaultCode::access_violation) {
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        if (signal == SIGSEGV && is_stack_overflow(address)) {
            record.code = FaultCode::stack_overflow;
        } else {
            record = access_violation(record.instruction, is_write_access(context), address);
        }
    }
    return record;
}

// ---- The handler ----------------------------------------------------------

void write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Leaves the fault to whoever handled it before us, or to the system's
// default action, which ends the program.
void pass_on(int signal, const siginfo_t* info) {
    for (std::size_t i = 0; i < std::size(k_fault_signals); ++i) {
        if (k_fault_signals[i] != signal) {
            continue;
        }
        struct sigaction previous = g_previous_actions[i];
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
            previous.sa_handler = SIG_DFL;
        }
        sigaction(signal, &previous, nullptr);
    }
    // A signal that was sent rather than raised by the processor does not
    // come back by itself when the handler returns.
    if (info->si_code <= 0) {
        raise(signal);
    }
}

[[noreturn]] void end_after_fault(const GuardFrame& frame, const char* report, std::size_t length) {
    char stored[k_stored_report_capacity];
    const std::size_t stored_length =
        compose_stored_report(frame.kind, static_cast<std::uint32_t>(frame.extra),
                              std::string_view(report, length), stored, sizeof(stored));
    if (g_report_path_ready.load() && stored_length > 0) {
        const int fd = ::open(g_report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            write_all(fd, stored, stored_length);
            ::close(fd);
        }
    }
    constexpr char k_prefix[] = "tarvo: program fault\n";
    write_all(STDERR_FILENO, k_prefix, sizeof(k_prefix) - 1);
    write_all(STDERR_FILENO, report, length);
    write_all(STDERR_FILENO, "\n", 1);

    int exit_code = k_program_fault_exit_code;
    if (frame.kind == GuardKind::window) {
        if (const FaultExitHook hook = g_exit_hook.load()) {
            hook(FaultExit::after_signal);
        }
        exit_code = k_window_fault_exit_code;
    }
    ::_exit(exit_code);
}

void on_fault(int signal, siginfo_t* info, void* raw_context) {
    GuardFrame* frame = t_innermost;
    const auto* context = static_cast<const ucontext_t*>(raw_context);
    const std::optional<FaultRecord> record =
        info->si_code > 0 ? record_from_signal(signal, info, context) : std::nullopt;
    char report[k_report_capacity];
    const std::size_t length =
        record ? write_fault_report(*record, report, sizeof(report)) : std::size_t{0};
    if (frame == nullptr || length == 0) {
        pass_on(signal, info);
        return;
    }
    if (frame->kind == GuardKind::render) {
        // Back into the rendering guard's frame; guards entered inside the
        // render are abandoned with it.
        frame->record = *record;
        t_innermost = frame;
        siglongjmp(frame->jump, 1);
    }
    end_after_fault(*frame, report, length);
}

void install_fault_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = on_fault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(k_fault_signals); ++i) {
            sigaction(k_fault_signals[i], &action, &g_previous_actions[i]);
        }
    });
}

// ---- Running a guarded body -----------------------------------------------

using Body = std::function<void()>;

// The rendering guard's return point. Kept apart, with nothing but the
// frame alive across sigsetjmp, so no local can be clobbered by the jump.
//
// Jumping out of the faulting frames is safe enough for rendering because
// the render runs on the window thread, takes no lock, and its caller throws
// away everything the render built (image content, label collector, decoder
// state). The faults it meets come from reading a damaged map through the
// mapping, not from the heap, so the program's own state is intact; what the
// abandoned frames owned is leaked, which is little.
bool run_render_body(GuardFrame& frame, const Body& body) {
    if (sigsetjmp(frame.jump, 1) != 0) {
        return false;
    }
    body();
    return true;
}

// The report of what went wrong, or nothing when the body finished.
std::optional<std::u16string> run_guarded(GuardKind kind, std::uintptr_t extra, const Body& body) {
    GuardFrame frame{};
    FrameScope scope(frame, kind, extra);
    try {
        if (kind == GuardKind::render) {
            if (!run_render_body(frame, body)) {
                return fault_report_text(frame.record);
            }
        } else {
            body();
        }
    } catch (const std::exception& error) {
        return exception_report_text(error.what());
    } catch (...) {
        return exception_report_text(nullptr);
    }
    return std::nullopt;
}

}  // namespace

int guard_program(const std::function<int()>& body, const FaultReporter& reporter) {
    int result = 0;
    const auto report = run_guarded(GuardKind::program, 0, [&] { result = body(); });
    if (!report) {
        return result;
    }
    reporter(*report, 0);
    return k_program_fault_exit_code;
}

void guard_window_message(const std::function<void()>& body, const FaultReporter& reporter) {
    const auto report = run_guarded(GuardKind::window, 0, body);
    if (!report) {
        return;
    }
    reporter(*report, 0);
    if (const FaultExitHook hook = g_exit_hook.load()) {
        hook(FaultExit::after_exception);
    }
    ::_exit(k_window_fault_exit_code);
}

int guard_reader(int port, const std::function<int()>& worker, const FaultReporter& reporter) {
    int result = 0;
    const auto extra = static_cast<std::uintptr_t>(port);
    const auto report = run_guarded(GuardKind::reader, extra, [&] { result = worker(); });
    if (!report) {
        return result;
    }
    reporter(*report, extra);
    return k_reader_fault_result;
}

bool guard_render(const std::function<void()>& body, const FaultReporter& reporter) {
    const auto report = run_guarded(GuardKind::render, 0, body);
    if (!report) {
        return true;
    }
    reporter(*report, 0);
    return false;
}

void set_fault_exit_hook(FaultExitHook hook) {
    g_exit_hook.store(hook);
}

FaultExitHook fault_exit_hook() {
    return g_exit_hook.load();
}

}  // namespace tarvo::faults
