#pragma once

// Runs without anybody at the screen: with TARVO_SCREENSHOT=FILE the program
// saves its window as a PNG TARVO_SCREENSHOT_AFTER_MS milliseconds (default
// 1500) after start-up and leaves through the orderly Exit. Nobody is there
// to answer, so message boxes and the crash warning are written to standard
// error instead of waiting.

#include <optional>
#include <string>

namespace tarvo::app {

class MainWindow;

struct HeadlessRun {
    std::string screenshot;
    int after_ms = 1500;

    static std::optional<HeadlessRun> from_environment();
};

// Message boxes go to standard error and answer "no".
void answer_messages_unattended();

// Saves the window and exits in order once the time has come.
void schedule_screenshot(MainWindow& window, const HeadlessRun& run);

}  // namespace tarvo::app
