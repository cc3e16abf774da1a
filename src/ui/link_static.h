#pragma once

// Hyperlink texts in dialogs: a STATIC item whose text begins with "http:",
// "ftp:" or "mailto:" (case ignored; the first 8 characters decide) is shown
// in blue with an underlined font, and a tap on it opens the address with
// the desktop's handler.

#include <QString>
#include <functional>

namespace tarvo::ui {

class Dialog;

bool is_hyperlink_text(const QString& text);

// Turns every hyperlink text of the dialog into a link; dialogs that show
// links (About and others) call it from their `init`. Taps open the link through `open` (the
// desktop's handler when empty), so tests can watch.
void link_static_handler(Dialog& dialog, std::function<void(const QString& url)> open = {});

}  // namespace tarvo::ui
