#pragma once

// The program's message boxes. Every message is a text id of the string
// table (a literal format only for the English fault texts) with printf-style
// arguments, formatted into at most 520 characters, under the program's
// caption. No owner means the main window.
//
// The box itself sits behind a presenter that tests replace: it receives the
// kind, caption and text and answers yes or no.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/format.h"
#include "platform/resources/strings.h"

class QWidget;

namespace tarvo::messages {

using Owner = QWidget*;

enum class BoxKind { error, warning, information, question, out_of_memory };

inline constexpr std::size_t k_message_capacity = 520;

struct MessageBoxRequest {
    BoxKind kind = BoxKind::error;
    Owner owner = nullptr;
    std::u16string caption;
    std::u16string text;
};

// Shows the box; true when the user chose Yes (for a question) or OK.
using MessageBoxPresenter = std::function<bool(const MessageBoxRequest& request)>;

// Replaces the presenter and returns the previous one; an empty presenter
// brings back the real boxes.
MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter presenter);

// The owner of boxes that name none; the main window registers itself.
void set_main_window(Owner window);

// Shows one box of that kind with the caption, the text cut to 520
// characters and the owner (the main window when none is given).
bool present_message(BoxKind kind, Owner owner, std::u16string_view text);

// The format (cut to 520 characters, as a string-table text is fetched)
// formatted with the arguments into at most 520 characters.
template <typename... Args>
std::u16string format_message(std::u16string_view format, const Args&... args) {
    return platform::format_cut(k_message_capacity, format.substr(0, k_message_capacity), args...);
}

template <typename... Args>
void show_error_text(Owner owner, std::u16string_view format, const Args&... args) {
    present_message(BoxKind::error, owner, format_message(format, args...));
}

template <typename... Args>
void show_error(Owner owner, std::uint32_t id, const Args&... args) {
    present_message(BoxKind::error, owner, format_message(platform::load_string(id), args...));
}

template <typename... Args>
void show_warning(Owner owner, std::uint32_t id, const Args&... args) {
    present_message(BoxKind::warning, owner, format_message(platform::load_string(id), args...));
}

template <typename... Args>
void show_info(Owner owner, std::uint32_t id, const Args&... args) {
    present_message(BoxKind::information, owner,
                    format_message(platform::load_string(id), args...));
}

template <typename... Args>
bool ask_yes_no(Owner owner, std::uint32_t id, const Args&... args) {
    return present_message(BoxKind::question, owner,
                           format_message(platform::load_string(id), args...));
}

// The system's own message about memory running out.
void show_out_of_memory(Owner owner);

}  // namespace tarvo::messages
