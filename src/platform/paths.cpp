/*
 * Joins and splits paths by looking for the last separator; the splitting functions return views
 * into the caller's text.
 */
#include "platform/paths.h"

#include "platform/text.h"

namespace tarvo::platform {

std::u16string path_join(std::u16string_view folder, std::u16string_view name) {
    std::u16string out(folder);
    if (!out.empty() && out.back() != k_path_separator) {
        out += k_path_separator;
    }
    // "a/" and "/b" give "a/b", while an empty folder leaves "/b" absolute.
    while (!name.empty() && name.front() == k_path_separator && !out.empty()) {
        name.remove_prefix(1);
    }
    out.append(name);
    return out;
}

std::u16string_view path_file_name(std::u16string_view path) {
    const auto cut = path.rfind(k_path_separator);
    return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

std::u16string_view path_folder(std::u16string_view path) {
    const auto cut = path.rfind(k_path_separator);
    if (cut == std::u16string_view::npos) {
        return {};
    }
    // A cut at 0 keeps the separator, or "/b" would seem to have no folder.
    return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

std::u16string_view path_extension(std::u16string_view path) {
    const std::u16string_view name = path_file_name(path);
    const auto dot = name.rfind(u'.');
    // A leading dot counts: ".profile" has the extension "profile".
    return dot == std::u16string_view::npos ? std::u16string_view{} : name.substr(dot + 1);
}

std::string native_path(std::u16string_view path) {
    return to_utf8(path);
}

}  // namespace tarvo::platform
