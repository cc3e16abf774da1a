#pragma once

// The start of the waypoint exchange harnesses: a device root of their own
// with its registry, and every message the readers show answered silently.

#include <string>

#include "platform/registry.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "support/fuzz_home.h"

namespace tarvo::fuzz {

// The folder made for the harness `name`; the store's file goes there.
inline std::u16string make_exchange_home(const char* name) {
    const std::u16string folder = platform::from_utf8(make_fuzz_home(name));
    platform::registry::use_database(folder + u"/registry.db");
    platform::set_message_handler([](platform::MessageKind, std::u16string_view) { return false; });
    return folder;
}

}  // namespace tarvo::fuzz
