#pragma once

// Error messages about files: a fixed text with the path and the system
// error code of the failing call (an errno value), followed by the system's
// short description of that code.

#include <string>
#include <string_view>

#include "ui/messages/message_box.h"

namespace tarvo::messages {

void report_create_error(Owner owner, std::u16string_view path, int code);  // text 2000
void report_open_error(Owner owner, std::u16string_view path, int code);    // text 2001
void report_read_error(Owner owner, std::u16string_view path, int code);    // text 2002
void report_write_error(Owner owner, std::u16string_view path, int code);   // text 2003

// The system's own short text for an error code ("No such file or
// directory"), in the language the system offers; empty for 0.
std::u16string describe_error_code(int code);

// The whole text of a file error message.
std::u16string file_error_text(std::uint32_t text_id, std::u16string_view path, int code);

}  // namespace tarvo::messages
