#pragma once

// The language resources chosen once at start-up: a primary module where
// everything is looked for first and a fallback module for texts, menus and
// dialogs the primary lacks. A module is either the program's own Russian
// resources or a language file "%04x.rll" beside the program.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/resources/resource_types.h"

namespace tarvo::platform {

inline constexpr std::uint16_t k_builtin_language = 1049;
inline constexpr std::uint16_t k_english_language = 0x0409;

class LanguageModules {
  public:
    // Both modules are the program's own resources.
    static LanguageModules builtin();

    // The modules for a language id, with the language files looked for in
    // `folder`: the primary is "%04x.rll" of the id, else "0409.rll", else
    // the program; the fallback is "0409.rll", else the program. Language
    // 1049 is always the program itself, whatever files lie in the folder.
    static LanguageModules choose(std::uint16_t language, std::u16string_view folder);

    const resources::ResourceSet& primary() const { return *primary_; }
    const resources::ResourceSet& fallback() const { return *fallback_; }
    bool primary_is_builtin() const;
    bool fallback_is_primary() const { return fallback_ == primary_; }

  private:
    using Module = std::shared_ptr<const resources::ResourceSet>;
    LanguageModules(Module primary, Module fallback)
        : primary_(std::move(primary)), fallback_(std::move(fallback)) {}

    Module primary_;
    Module fallback_;
};

// The program's own resources.
const resources::ResourceSet& builtin_resources();

// A language file read whole; nothing when it is missing or damaged.
std::shared_ptr<const resources::ResourceSet> load_language_file(std::u16string_view path);

// The language id a locale name such as "ru_RU.UTF-8" stands for; English
// for "C", "POSIX", an empty name and languages the table does not know.
std::uint16_t language_from_locale(std::string_view locale_name);

// The locale name of a language id ("ru", "en_GB"); "en" for ids the table
// does not know.
std::string locale_of_language(std::uint16_t language);

// The user's default language id, from LC_ALL, LC_MESSAGES or LANG.
std::uint16_t user_default_language();

// Chooses the modules for a language id (the start-up passes the "Language"
// setting) from the language files beside the program. Runs once: later
// calls return at once. Until it runs, the program's own resources serve
// every lookup.
void select_language(std::uint16_t language);

// The modules in use.
const LanguageModules& language_modules();

// Replaces the modules in use; for start-up and tests, before other threads run.
void use_language_modules(LanguageModules modules);

}  // namespace tarvo::platform
