#pragma once

// The register of known atlases under
// HKEY_LOCAL_MACHINE\Software\Tarvo\MapCollections: one sub-key per atlas,
// named by the last component of its folder, holding that name again as the
// default value, the folder in "Path" and the number of maps of the last
// indexing in "Maps". Two folders with the same last component share one
// entry: the later addition wins.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::collections {

inline constexpr std::u16string_view k_collections_key = u"Software\\Tarvo\\MapCollections";

struct RegisteredAtlas {
    std::u16string name;
    std::optional<std::uint32_t> maps;   // none when "Maps" cannot be read
    std::optional<std::u16string> path;  // none when "Path" cannot be read
};

// Every entry in the register's own order; empty when the key cannot be
// created or opened.
std::vector<RegisteredAtlas> read_register();

// The entry name of a folder: its last component. A trailing separator does
// not count, and a backslash (the registry's own separator, legal in a file
// name here) becomes '_' so that the name stays one sub-key.
std::u16string register_name(std::u16string_view folder);

// Writes the entry of `folder` with its map count; answers its name, or
// nothing when the register cannot be written.
std::optional<std::u16string> register_atlas(std::u16string_view folder, std::uint32_t maps);

// Writes "Maps" of the entry `name` (creating the entry when it is missing).
bool set_registered_maps(std::u16string_view name, std::uint32_t maps);

// Deletes the entry; the folder and its index stay where they are.
bool unregister_atlas(std::u16string_view name);

}  // namespace tarvo::collections
