#pragma once

// Lets the core code's platform::show_message reach the user as one of the
// program's message boxes.

#include "platform/user_messages.h"

namespace tarvo::messages {

// The handler that shows core code's messages as message boxes.
platform::MessageHandler message_box_handler();

// Installs that handler; returns the one it replaced.
platform::MessageHandler install_message_handler();

}  // namespace tarvo::messages
