/*
 * Builds error messages from string-table texts, cut to a fixed capacity, and shows them to the
 * user.
 */
#include "nav/detail/file_messages.h"

#include "platform/format.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"

namespace tarvo::nav::detail {
namespace {

// Messages are cut at the capacity of the program's message buffer.
constexpr std::size_t k_message_capacity = 520;

}  // namespace

// The path goes in before the error code, so the placeholders of the text must come in that order.
void report_file_error(std::uint32_t text_id, std::u16string_view path, int error_code) {
    const std::u16string text =
        platform::format_cut(k_message_capacity, platform::load_string(text_id), path, error_code);
    platform::show_message(platform::MessageKind::error, text);
}

// Passes no values, so the text must have no placeholders.
void report_error(std::uint32_t text_id) {
    const std::u16string text =
        platform::format_cut(k_message_capacity, platform::load_string(text_id));
    platform::show_message(platform::MessageKind::error, text);
}

}  // namespace tarvo::nav::detail
