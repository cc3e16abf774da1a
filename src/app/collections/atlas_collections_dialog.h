#pragma once

// The atlas collections ("Атласы"): the list of registered atlases with
// their number of maps and folders. From it the user adds an atlas from a
// folder (which is indexed first), re-indexes or removes an entry, and opens
// an atlas as the current map with Done or a double tap.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/collections/open_map_links.h"

namespace tarvo::collections {

// Opens the atlas in a folder on the map page and draws it.
using OpenAtlas = std::function<void(std::u16string_view folder)>;
// Asks for a folder; true on OK with its full path in `folder`.
using FolderChooser = std::function<bool(QWidget* owner, std::u16string& folder)>;
// Writes the folder's index afresh; the number of maps, or 0 (the user has
// been told why).
using Reindex = std::function<int(QWidget* owner, std::u16string_view folder)>;

struct AtlasCollectionLinks {
    OpenAtlas open_atlas;
    OpenMapLinks map;
    FolderChooser choose_folder;
    Reindex reindex;
};

// Runs the list modally over the program's map page, its folder picker
// and the atlas indexing.
void show_atlas_collections(QWidget* owner, OpenAtlas open_atlas);
void show_atlas_collections(QWidget* owner, const AtlasCollectionLinks& links);

// The folder picker of "Добавить атлас из папки...".
bool choose_atlas_folder(QWidget* owner, std::u16string& folder);

// The template's ids.
namespace atlas_list {
inline constexpr std::uint32_t k_template = 106;
inline constexpr std::uint16_t k_remove = 1187;
inline constexpr std::uint16_t k_reindex = 1188;
inline constexpr std::uint16_t k_add = 1189;
inline constexpr std::uint16_t k_list = 1190;
inline constexpr std::uint32_t k_text_ask_close = 2128;
}  // namespace atlas_list

}  // namespace tarvo::collections
