#pragma once

// How core code reaches the user with a message. The application installs
// the handler that shows message boxes; without one (command-line tools,
// tests) the text goes to standard error and the answer is "no".

#include <functional>
#include <string_view>

namespace tarvo::platform {

enum class MessageKind { error, warning, information, question, out_of_memory };

// The system's own words when memory runs out; not one of the program's texts.
inline constexpr std::u16string_view k_out_of_memory_text =
    u"There is not enough memory to complete this operation. Close some programs and try "
    u"again.";

// A handler answers true for "yes" / "OK" and false otherwise.
using MessageHandler = std::function<bool(MessageKind kind, std::u16string_view text)>;

// Installs a handler; returns the previous one so tests can restore it.
MessageHandler set_message_handler(MessageHandler handler);

bool show_message(MessageKind kind, std::u16string_view text);

// The system's out-of-memory message.
inline void show_out_of_memory() {
    show_message(MessageKind::out_of_memory, k_out_of_memory_text);
}

}  // namespace tarvo::platform
