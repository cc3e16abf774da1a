/*
 * Composes and shows the error boxes for failed file calls: each reporter chooses its text id, and
 * file_error_text() fills in the path and code and adds the system's description on a new line.
 * errno is not read here, so callers must save it before another call can overwrite it.
 */
#include "ui/messages/file_errors.h"

#include <cstring>

#include "platform/text.h"

namespace tarvo::messages {

namespace {

constexpr std::uint32_t k_create_error = 2000;
constexpr std::uint32_t k_open_error = 2001;
constexpr std::uint32_t k_read_error = 2002;
constexpr std::uint32_t k_write_error = 2003;

}  // namespace

std::u16string describe_error_code(int code) {
    if (code == 0) {
        return {};
    }
    char buffer[256];
    // The GNU strerror_r: the answer may be a static text instead of the buffer.
    const char* text = ::strerror_r(code, buffer, sizeof(buffer));
    // The text may lie in the local buffer, so it is converted into a string of its own before the
    // function returns.
    return text != nullptr ? platform::from_utf8(text) : std::u16string();
}

std::u16string file_error_text(std::uint32_t text_id, std::u16string_view path, int code) {
    std::u16string text = format_message(platform::load_string(text_id), path, code);
    const std::u16string description = describe_error_code(code);
    if (!description.empty()) {
        text += u'\n';
        text += description;
    }
    // The description is what gets lost in a long message: 515 characters, a newline and a
    // 25-character description make 541, and the cut to 520 leaves 4 characters of the
    // description.
    return text.substr(0, k_message_capacity);
}

void report_create_error(Owner owner, std::u16string_view path, int code) {
    present_message(BoxKind::error, owner, file_error_text(k_create_error, path, code));
}

void report_open_error(Owner owner, std::u16string_view path, int code) {
    present_message(BoxKind::error, owner, file_error_text(k_open_error, path, code));
}

void report_read_error(Owner owner, std::u16string_view path, int code) {
    present_message(BoxKind::error, owner, file_error_text(k_read_error, path, code));
}

void report_write_error(Owner owner, std::u16string_view path, int code) {
    present_message(BoxKind::error, owner, file_error_text(k_write_error, path, code));
}

}  // namespace tarvo::messages
