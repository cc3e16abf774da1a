#pragma once

// The shell's side of atlases: indexing a folder with the progress dialog and
// the messages a user sees, re-indexing (closing the atlas first when it is
// the open map) and opening an atlas for the map page.

#include <string_view>

#include "map/map_file.h"

class QWidget;

namespace tarvo::atlas {

inline constexpr std::uint32_t k_text_indexing = 2120;
inline constexpr std::uint32_t k_text_cannot_create_index = 2121;
inline constexpr std::uint32_t k_text_long_names = 2122;
inline constexpr std::uint32_t k_text_atlas_open = 2123;
inline constexpr std::uint32_t k_text_cannot_delete_index = 2124;
inline constexpr std::uint32_t k_text_no_maps = 2125;

// Writes the index with progress: the number of maps indexed, -1 when
// cancelled, 0 on failure or when none was found. The index file stays.
int index_folder(QWidget* owner, std::u16string_view folder);

// Replaces the folder's index: the number of maps indexed, or 0 (then no
// index remains).
int reindex(QWidget* owner, std::u16string_view folder);

// The atlas of a folder, indexing it first when it has no index; null when
// it cannot be opened (the user has been told why).
map::MapFilePtr open_atlas(QWidget* owner, std::u16string_view folder);

}  // namespace tarvo::atlas
