/*
 * Finds menus, dialogs, menu bars and images by id in the language modules in use. Each public
 * function hands find_twice a map member of ResourceSet and the set to search second: the fallback
 * module for templates, the built-in set for images. Results point into those sets and are not
 * copies.
 */
#include "platform/resources/lookup.h"

#include "platform/resources/language.h"

namespace tarvo::platform {
namespace {

template <typename Map>
const typename Map::mapped_type* find_in(const Map& map, std::uint32_t id) {
    // An entry that exists but is empty counts as found, unlike an empty text in find_string.
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

// The primary module first, then `second` when it is another module.
template <typename Member>
auto find_twice(Member member, std::uint32_t id, const resources::ResourceSet& second)
    -> decltype(find_in(language_modules().primary().*member, id)) {
    const resources::ResourceSet& primary = language_modules().primary();
    if (const auto* found = find_in(primary.*member, id)) {
        return found;
    }
    // Equal addresses mean both are one module, as when the built-in language is chosen, so a
    // second search could only miss again.
    return &second == &primary ? nullptr : find_in(second.*member, id);
}

}  // namespace

const resources::MenuTemplate* find_menu_template(std::uint32_t id) {
    return find_twice(&resources::ResourceSet::menus, id, language_modules().fallback());
}

const resources::DialogTemplate* find_dialog_template(std::uint32_t id) {
    return find_twice(&resources::ResourceSet::dialogs, id, language_modules().fallback());
}

const resources::MenuBarTemplate* find_menu_bar_template(std::uint32_t id) {
    return find_twice(&resources::ResourceSet::menu_bars, id, language_modules().fallback());
}

const std::vector<std::uint8_t>* find_bitmap_image(std::uint32_t id) {
    return find_twice(&resources::ResourceSet::bitmaps, id, builtin_resources());
}

const std::vector<std::uint8_t>* find_icon_image(std::uint32_t id) {
    return find_twice(&resources::ResourceSet::icons, id, builtin_resources());
}

}  // namespace tarvo::platform
