#pragma once

// How core code reaches the user with a message. The application installs
// the handler that shows message boxes; without one (command-line tools,
// tests) the text goes to standard error and the answer is "no".

#include <cstdint>
#include <functional>
#include <string_view>

namespace tarvo::platform {

enum class MessageKind { error, warning, information, question, out_of_memory };

// The text shown when memory runs out, in the user's language.
inline constexpr std::uint32_t k_text_out_of_memory = 2277;

// A handler answers true for "yes" / "OK" and false otherwise.
using MessageHandler = std::function<bool(MessageKind kind, std::u16string_view text)>;

// Installs a handler; returns the previous one so tests can restore it.
MessageHandler set_message_handler(MessageHandler handler);

bool show_message(MessageKind kind, std::u16string_view text);

// The system's out-of-memory message.
void show_out_of_memory();

}  // namespace tarvo::platform
