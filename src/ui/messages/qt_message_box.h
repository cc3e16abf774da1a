#pragma once

// The real message box: a QMessageBox on the window thread. A box asked for
// on another thread (a reader's fault report) runs on the window thread while
// the asking thread waits for the answer. Without an application object the
// text goes to standard error and the answer is no.

#include "ui/messages/message_box.h"

namespace tarvo::messages {

bool show_qt_message_box(const MessageBoxRequest& request);

}  // namespace tarvo::messages
