#pragma once

// The four regions of the program that catch unexpected faults, from the
// outermost to the innermost as they usually nest.

#include <optional>
#include <string_view>

namespace tarvo::faults {

enum class GuardKind {
    program,  // start-up, message loop and shutdown: reported, then the program ends with -1
    window,   // one message of the main window: reported, then the process ends with 3
    reader,   // one serial port's reader thread: reported, that thread ends with 2
    render,   // one rendering of the map image: reported on the map, the program goes on
};

// The names a stored report uses for the guard that caught its fault.
std::string_view guard_name(GuardKind kind);
std::optional<GuardKind> guard_from_name(std::string_view name);

}  // namespace tarvo::faults
