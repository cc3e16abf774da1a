/*
 * Picks the pair of resource sets that serves lookups, and maps locale names to the language ids
 * that name the files. select_language passes an id to LanguageModules::choose, which reads files
 * through load_language_file and fills gaps with the built-in set; use_language_modules then
 * stores the pair in one static shared by the whole process. Select the language before keeping
 * pointers into the sets, since replacing the pair can free the old ones.
 */
#include "platform/resources/language.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/device_folders.h"
#include "platform/file_mapping.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "platform/resources/builtin.h"
#include "platform/resources/container_reader.h"

namespace tarvo::platform {
namespace {

using Module = std::shared_ptr<const resources::ResourceSet>;

// Parsed on the first call and shared from then on. A container that cannot be read gives an empty
// set, so the pointer is never null and lookups simply miss. primary_is_builtin compares this
// pointer, so there must be only one such object.
const Module& builtin_module() {
    static const Module module = [] {
        auto set = resources::read_container(resources::k_builtin_container,
                                             resources::k_builtin_container_size);
        return std::make_shared<const resources::ResourceSet>(set ? std::move(*set)
                                                                  : resources::ResourceSet{});
    }();
    return module;
}

// Four lower-case hex digits, padded with zeros: 1031 is 0x0407 and gives "0407.rll", 3079 gives
// "0c07.rll". The letter case matters on a case-sensitive file system.
std::u16string language_file_name(std::uint16_t language) {
    return format(u"%04x.rll", static_cast<unsigned>(language));
}

Module load_language(std::uint16_t language, std::u16string_view folder) {
    return load_language_file(path_join(folder, language_file_name(language)));
}

struct LocaleLanguage {
    std::string_view code;       // ISO 639 language
    std::string_view territory;  // ISO 3166 country, empty for the language's default
    std::uint16_t language;
};

// Language ids of the locales users meet. A row without a territory takes
// every territory of its language, so the rows with one come first.
constexpr std::array k_locale_languages = {
    LocaleLanguage{"ru", "", 0x0419},   LocaleLanguage{"en", "GB", 0x0809},
    LocaleLanguage{"en", "AU", 0x0c09}, LocaleLanguage{"en", "CA", 0x1009},
    LocaleLanguage{"en", "", 0x0409},   LocaleLanguage{"de", "AT", 0x0c07},
    LocaleLanguage{"de", "CH", 0x0807}, LocaleLanguage{"de", "", 0x0407},
    LocaleLanguage{"fr", "CA", 0x0c0c}, LocaleLanguage{"fr", "", 0x040c},
    LocaleLanguage{"es", "", 0x0c0a},   LocaleLanguage{"it", "", 0x0410},
    LocaleLanguage{"pt", "BR", 0x0416}, LocaleLanguage{"pt", "", 0x0816},
    LocaleLanguage{"nl", "", 0x0413},   LocaleLanguage{"sv", "", 0x041d},
    LocaleLanguage{"fi", "", 0x040b},   LocaleLanguage{"da", "", 0x0406},
    LocaleLanguage{"nb", "", 0x0414},   LocaleLanguage{"no", "", 0x0414},
    LocaleLanguage{"pl", "", 0x0415},   LocaleLanguage{"cs", "", 0x0405},
    LocaleLanguage{"sk", "", 0x041b},   LocaleLanguage{"hu", "", 0x040e},
    LocaleLanguage{"ro", "", 0x0418},   LocaleLanguage{"bg", "", 0x0402},
    LocaleLanguage{"el", "", 0x0408},   LocaleLanguage{"tr", "", 0x041f},
    LocaleLanguage{"uk", "", 0x0422},   LocaleLanguage{"be", "", 0x0423},
    LocaleLanguage{"et", "", 0x0425},   LocaleLanguage{"lv", "", 0x0426},
    LocaleLanguage{"lt", "", 0x0427},   LocaleLanguage{"kk", "", 0x043f},
    LocaleLanguage{"sr", "", 0x0c1a},   LocaleLanguage{"hr", "", 0x041a},
    LocaleLanguage{"sl", "", 0x0424},   LocaleLanguage{"he", "", 0x040d},
    LocaleLanguage{"ar", "", 0x0401},   LocaleLanguage{"ja", "", 0x0411},
    LocaleLanguage{"ko", "", 0x0412},   LocaleLanguage{"zh", "TW", 0x0404},
    LocaleLanguage{"zh", "HK", 0x0c04}, LocaleLanguage{"zh", "", 0x0804},
};

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // std::tolower is undefined for negative values other than EOF, and char may be signed,
        // hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

LanguageModules& current_modules() {
    static LanguageModules modules = LanguageModules::builtin();
    return modules;
}

}  // namespace

LanguageModules LanguageModules::builtin() {
    return {builtin_module(), builtin_module()};
}

// Compares pointers, not contents: a file with identical resources still does not count as built
// in.
bool LanguageModules::primary_is_builtin() const {
    return primary_ == builtin_module();
}

LanguageModules LanguageModules::choose(std::uint16_t language, std::u16string_view folder) {
    if (language == k_builtin_language) {
        return builtin();
    }
    Module primary = load_language(language, folder);
    bool primary_is_english = primary && language == k_english_language;
    // English is left out here because its file has just been tried. With 0x0407 asked for and
    // only 0409.rll present, the English file becomes the primary and, through primary_is_english,
    // the fallback as well.
    if (!primary && language != k_english_language) {
        primary = load_language(k_english_language, folder);
        primary_is_english = primary != nullptr;
    }
    if (!primary) {
        primary = builtin_module();
    }
    // The English file serves as the fallback; when it is the primary too it
    // is the same module, read once (a language file may be large), and a
    // text it lacks stays missing.
    Module fallback = primary_is_english ? primary : load_language(k_english_language, folder);
    // Neither pointer may stay null, because primary() and fallback() dereference them unchecked.
    // If the primary is built in too, both pointers are equal and find_string skips its second
    // search.
    if (!fallback) {
        fallback = builtin_module();
    }
    return {std::move(primary), std::move(fallback)};
}

const resources::ResourceSet& builtin_resources() {
    return *builtin_module();
}

std::shared_ptr<const resources::ResourceSet> load_language_file(std::u16string_view path) {
    const FileMapping mapping = FileMapping::open(path);
    if (!mapping.is_open()) {
        return nullptr;
    }
    // The set owns its strings and vectors, so it can outlive the mapping, which is local to this
    // function.
    auto set = resources::read_container(mapping.view().data(), mapping.size());
    if (!set) {
        return nullptr;
    }
    return std::make_shared<const resources::ResourceSet>(std::move(*set));
}

// "de_AT.UTF-8" is cut to "de_AT", split into "de" and "AT", and gives 0x0c07. "de_LU" matches
// neither the AT nor the CH row and ends at the plain German one, 0x0407.
std::uint16_t language_from_locale(std::string_view locale_name) {
    // language[_territory][.codeset][@modifier]
    const std::string_view base = locale_name.substr(0, locale_name.find_first_of(".@"));
    const std::size_t separator = base.find_first_of("_-");
    const std::string code = lower(base.substr(0, separator));
    // Without a separator, npos + 1 would wrap to 0 and take the whole name as the territory, so
    // that case is handled apart.
    const std::string territory =
        separator == std::string_view::npos ? std::string() : upper(base.substr(separator + 1));
    for (const LocaleLanguage& row : k_locale_languages) {
        if (row.code == code && (row.territory.empty() || row.territory == territory)) {
            return row.language;
        }
    }
    return k_english_language;
}

// The first matching row wins, so 0x0414, which two rows share, gives "nb" and not "no".
std::string locale_of_language(std::uint16_t language) {
    for (const LocaleLanguage& row : k_locale_languages) {
        if (row.language == language) {
            std::string name(row.code);
            if (!row.territory.empty()) {
                name += '_';
                name += row.territory;
            }
            return name;
        }
    }
    return "en";
}

std::uint16_t user_default_language() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. The first non-empty one decides even if the table
        // does not know its value: LC_ALL=C gives English whatever LANG says.
        if (value != nullptr && *value != '\0') {
            return language_from_locale(value);
        }
    }
    return k_english_language;
}

void select_language(std::uint16_t language) {
    static std::once_flag once;
    // Concurrent callers wait here until the modules are stored. If choosing them throws, the flag
    // stays unset and the next call tries again.
    std::call_once(once, [language] {
        use_language_modules(LanguageModules::choose(language, resource_folder()));
    });
}

const LanguageModules& language_modules() {
    return current_modules();
}

// Assigns without a lock. The built-in set survives the swap because builtin_module keeps its own
// reference.
void use_language_modules(LanguageModules modules) {
    current_modules() = std::move(modules);
}

}  // namespace tarvo::platform
