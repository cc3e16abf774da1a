#pragma once

// The program's one map page and the map operations the rest of the program
// calls on it.

#include <string_view>

#include "map/page/map_pane.h"

namespace tarvo::map {

MapPane& map_page();

inline bool open_map_on_page(std::u16string_view path, bool is_atlas) {
    return map_page().open_map_on_page(path, is_atlas);
}
inline void close_map_on_page() {
    map_page().close_map_on_page();
}
inline bool map_is_open() {
    return map_page().map_is_open();
}
inline MapFile* current_map() {
    return map_page().current_map();
}
inline void render_map_image() {
    map_page().render_map_image();
}

}  // namespace tarvo::map
