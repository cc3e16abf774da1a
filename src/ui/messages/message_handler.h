#pragma once

// Lets the core code's platform::show_message reach the user as one of the
// program's message boxes.

#include "platform/user_messages.h"

namespace tarvo::messages {

// Installs the handler; returns the one it replaced.
platform::MessageHandler install_message_handler();

}  // namespace tarvo::messages
