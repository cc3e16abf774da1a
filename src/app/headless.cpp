/*
 * Lets the program run with no user: messages go to standard error, and one timer saves a picture
 * of the window and then closes it.
 */
#include "app/headless.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "platform/text.h"
#include "ui/messages/message_box.h"

namespace tarvo::app {

std::optional<HeadlessRun> HeadlessRun::from_environment() {
    const char* file = std::getenv("TARVO_SCREENSHOT");
    if (file == nullptr || *file == 0) {
        return std::nullopt;
    }
    HeadlessRun run;
    run.screenshot = file;
    if (const char* after = std::getenv("TARVO_SCREENSHOT_AFTER_MS")) {
        const long ms = std::strtol(after, nullptr, 10);
        // Outside 0 to 600000 the default stays. Text without digits reads as 0, which means no
        // delay.
        if (ms >= 0 && ms <= 600000) {
            run.after_ms = static_cast<int>(ms);
        }
    }
    return run;
}

void answer_messages_unattended() {
    messages::set_message_box_presenter([](const messages::MessageBoxRequest& request) {
        std::fprintf(stderr, "tarvo: %s\n", platform::to_utf8(request.text).c_str());
        return false;
    });
}

void schedule_screenshot(MainWindow& window, const HeadlessRun& run) {
    // The window is the timer's context, so its destruction cancels the shot. The file name is
    // copied because `run` may be gone by then.
    QTimer::singleShot(run.after_ms, &window, [&window, file = run.screenshot] {
        window.render_page();
        if (window.grab().save(QString::fromStdString(file), "PNG")) {
            std::fprintf(stderr, "tarvo: the window is saved in %s\n", file.c_str());
        } else {
            std::fprintf(stderr, "tarvo: cannot write %s\n", file.c_str());
        }
        window.exit_in_order();
    });
}

}  // namespace tarvo::app
