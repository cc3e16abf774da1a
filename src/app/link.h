#pragma once

// The pieces the program's start-up is made of. A Link wires two parts of the
// program together (installs a handler, sets a sink, starts threads) and
// unwires exactly that when it goes; a Step does something that leaves
// nothing to undo. The program holds them as members in start-up order, so
// C++ undoes them in the reverse order, the same after an orderly run, a
// start-up that stopped half way and a fault that escaped a step.

#include <functional>
#include <utility>

namespace tarvo::app {

class Link {
  public:
    // Runs `wire` now and `unwire` when the link goes. A `wire` that throws
    // leaves no link behind, so it must undo its own half-done work.
    template <typename Wire>
    Link(Wire&& wire, std::function<void()> unwire) : unwire_(std::move(unwire)) {
        std::forward<Wire>(wire)();
    }
    ~Link() { unwire_(); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

  private:
    std::function<void()> unwire_;
};

// A process-wide handler put in place for the run; the one it replaced comes
// back at the end. `set` installs a value and answers the previous one.
template <typename Value>
class Installed {
  public:
    using Setter = Value (*)(Value);

    Installed(Setter set, Value value) : set_(set), previous_(set(std::move(value))) {}
    ~Installed() { set_(std::move(previous_)); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

  private:
    Setter set_;
    Value previous_;
};

class Step {
  public:
    template <typename Run>
    explicit Step(Run&& run) {
        std::forward<Run>(run)();
    }
};

}  // namespace tarvo::app
