#pragma once

// The program's entry and its one run. A Program owns the pages and services
// of a run and connects them with links that undo themselves, held in
// start-up order: start-up, a start-up that stops half way and shutdown
// share that one order, shutdown taking it backwards. Answers the process
// exit code: -1 when another instance runs, 1 when the device root cannot be
// written or the main window cannot be made, 0 otherwise.

#include <cstdint>
#include <memory>
#include <optional>

namespace tarvo::app {

struct CommandLine;
struct HeadlessRun;
class SingleInstance;

int run_program(int argc, char** argv);

// Milliseconds from entry to the end of start-up.
unsigned startup_duration();

class Program {
  public:
    // Start-up up to the first map image, on the window thread of a running
    // QApplication. It stops early, keeping what it did so far until the
    // program goes, when another instance runs (then nothing was touched) or
    // when the main window has no menu bar. An exception that escapes a
    // step undoes every step before it.
    Program(const CommandLine& line, std::uint32_t start_tick,
            const std::optional<HeadlessRun>& headless);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // True when start-up ran to its end.
    bool started() const { return wiring_ != nullptr; }

    // The message loop and its exit code; when start-up stopped early, the
    // code it stopped with.
    int run();

  private:
    struct Ground;
    struct Wiring;

    // The errno value when the device root cannot be written (0: it can).
    int root_error_ = 0;
    std::unique_ptr<SingleInstance> instance_;
    // The screen, the language, the settings, the shared drawing objects,
    // the gauge types and the main window.
    std::unique_ptr<Ground> ground_;
    // The pages and services linked to the window, up to the first map image.
    std::unique_ptr<Wiring> wiring_;
};

}  // namespace tarvo::app
