/*
 * Passes a message to the installed handler, or prints it to standard error and answers false when
 * there is none.
 */
#include "platform/user_messages.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/text.h"

namespace tarvo::platform {

namespace {

std::mutex& handler_mutex() {
    static std::mutex m;
    return m;
}

MessageHandler& current_handler() {
    static MessageHandler handler;
    return handler;
}

bool print_message(MessageKind kind, std::u16string_view text) {
    // Indexed by the value of the enum, so the order must follow MessageKind.
    static constexpr const char* k_prefix[] = {"error", "warning", "note", "question", "error"};
    std::fprintf(stderr, "tarvo: %s: %s\n", k_prefix[static_cast<int>(kind)],
                 to_utf8(text).c_str());
    return false;
}

}  // namespace

MessageHandler set_message_handler(MessageHandler handler) {
    std::lock_guard lock(handler_mutex());
    return std::exchange(current_handler(), std::move(handler));
}

bool show_message(MessageKind kind, std::u16string_view text) {
    MessageHandler handler;
    {
        std::lock_guard lock(handler_mutex());
        // Copied so that the handler runs without the lock: one that waits for the user would
        // block other threads, and one that calls set_message_handler() would deadlock.
        handler = current_handler();
    }
    return handler ? handler(kind, text) : print_message(kind, text);
}

}  // namespace tarvo::platform
