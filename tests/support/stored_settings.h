#pragma once

// The settings of a device root, written and read from outside the program
// (before it starts, after it ends) as the program stores them.

#include <cstdint>
#include <optional>

#include "platform/registry.h"
#include "support/temp_folder.h"

namespace tarvo::test {

inline platform::RegistryKey settings_key_of(const TempFolder& home) {
    platform::registry::use_database(home.file16("registry.db"));
    return platform::RegistryKey::create(platform::Hive::current_user,
                                         u"Software\\Tarvo\\GisTarvo");
}

inline void set_stored_dword(const TempFolder& home, const char16_t* name, std::uint32_t value) {
    settings_key_of(home).set_dword(name, value);
}

inline std::optional<std::uint32_t> stored_dword(const TempFolder& home, const char16_t* name) {
    return settings_key_of(home).query_dword(name);
}

}  // namespace tarvo::test
