/*
 * Keeps the list of known atlases in the registry, where a folder is reduced to a sub-key name
 * under which its path and map count are stored. Nothing is cached: every function opens the root
 * key afresh, so a read sees what earlier writes left there. Failure shows as an empty result or
 * false.
 */
#include "app/collections/atlas_register.h"

#include <algorithm>

#include "platform/paths.h"
#include "platform/registry.h"

namespace tarvo::collections {
namespace {

using platform::Hive;
using platform::RegistryKey;

RegistryKey register_key() {
    return RegistryKey::create(Hive::local_machine, k_collections_key);
}

// A sub-key name from the register itself never holds a backslash; a name
// passed in might, and would then reach into a key below.
bool is_plain_name(std::u16string_view name) {
    return !name.empty() && name.find(u'\\') == std::u16string_view::npos;
}

}  // namespace

std::vector<RegisteredAtlas> read_register() {
    std::vector<RegisteredAtlas> entries;
    const RegistryKey key = register_key();
    if (!key) {
        return entries;
    }
    // The loop ends at the first index without a name. An entry whose sub-key cannot be opened is
    // still listed by name alone, which is enough for unregister_atlas.
    for (std::uint32_t i = 0;; ++i) {
        std::optional<std::u16string> name = key.subkey_name(i);
        if (!name) {
            break;
        }
        RegisteredAtlas entry;
        entry.name = std::move(*name);
        if (const RegistryKey atlas = key.open_subkey(entry.name)) {
            entry.maps = atlas.query_dword(u"Maps");
            entry.path = atlas.query_string(u"Path");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::u16string register_name(std::u16string_view folder) {
    // With '/' as the separator, "/maps/City//" shrinks to "/maps/City" and is named "City". The
    // size check keeps a lone "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == platform::k_path_separator) {
        folder.remove_suffix(1);
    }
    std::u16string name(platform::path_file_name(folder));
    if (name.empty()) {
        name = folder;  // the root folder names itself
    }
    std::replace(name.begin(), name.end(), u'\\', u'_');
    return name;
}

std::optional<std::u16string> register_atlas(std::u16string_view folder, std::uint32_t maps) {
    if (folder.empty()) {
        return std::nullopt;
    }
    std::u16string name = register_name(folder);
    const RegistryKey atlas = register_key().create_subkey(name);
    if (!atlas) {
        return std::nullopt;
    }
    // The writes stop at the first one that fails, and whatever was written before it stays in the
    // register.
    const bool written = atlas.set_string(u"", name) && atlas.set_string(u"Path", folder) &&
                         atlas.set_dword(u"Maps", maps);
    if (!written) {
        return std::nullopt;
    }
    return name;
}

bool set_registered_maps(std::u16string_view name, std::uint32_t maps) {
    if (!is_plain_name(name)) {
        return false;
    }
    const RegistryKey atlas = register_key().create_subkey(name);
    return atlas && atlas.set_dword(u"Maps", maps);
}

bool unregister_atlas(std::u16string_view name) {
    if (!is_plain_name(name)) {
        return false;
    }
    const RegistryKey key = register_key();
    return key && key.remove_subkey(name);
}

}  // namespace tarvo::collections
