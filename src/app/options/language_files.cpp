/*
 * Finds the languages on offer from file names alone, without opening a file. language_choices
 * walks the folder, drops entries that are not regular files with the language ending, and passes
 * the other names to language_id_of_file_name. That function parses the number at the start of the
 * name, and names without a usable one are left out. Nothing is kept between calls, so each call
 * sees the folder as it is then.
 */
#include "app/options/language_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/resources/language.h"
#include "platform/text.h"

namespace tarvo::options {

namespace {

constexpr std::u16string_view k_extension = u".rll";

int hex_digit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

bool has_language_extension(std::u16string_view name) {
    // The length is tested first, as the subtraction would wrap around for a name shorter than the
    // extension.
    return name.size() >= k_extension.size() &&
           platform::equal_ignoring_case(name.substr(name.size() - k_extension.size()),
                                         k_extension);
}

}  // namespace

std::optional<std::uint16_t> language_id_of_file_name(std::u16string_view file_name) {
    std::size_t at = 0;
    while (at < file_name.size() && (file_name[at] == u' ' || file_name[at] == u'\t')) {
        ++at;
    }
    std::uint32_t value = 0;
    std::size_t digits = 0;
    // Stops at the first character that is no hexadecimal digit: "0409.rll" gives 0, 4, 64, 1033
    // and ends at the dot.
    for (; at < file_name.size(); ++at) {
        const int digit = hex_digit(file_name[at]);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
        // A longer number is no language id; stop before it can wrap around.
        if (value > 0xFFFF) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::vector<std::uint16_t> language_choices(std::u16string_view folder) {
    std::vector<std::uint16_t> ids;
    std::error_code error;
    const std::filesystem::path path(platform::to_utf8(folder));
    // A folder that cannot be opened sets `error` and the loop never starts, which leaves just the
    // built-in language.
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end;
         it.increment(error)) {
        const std::u16string name = platform::from_utf8(it->path().filename().string());
        if (!has_language_extension(name) || !it->is_regular_file(error)) {
            continue;
        }
        if (const std::optional<std::uint16_t> id = language_id_of_file_name(name)) {
            ids.push_back(*id);
        }
    }
    if (std::find(ids.begin(), ids.end(), platform::k_builtin_language) == ids.end()) {
        ids.push_back(platform::k_builtin_language);
    }
    return ids;
}

}  // namespace tarvo::options
