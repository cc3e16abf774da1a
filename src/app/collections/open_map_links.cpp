/*
 * Ties the links to the program's own map page, asking for the current map at each call, not when
 * the links are made.
 */
#include "app/collections/open_map_links.h"

#include "map/page/map_page.h"

namespace tarvo::collections {

OpenMapLinks map_page_links() {
    OpenMapLinks links;
    links.open_map_path = [] {
        const map::MapFile* map = map::current_map();
        return map != nullptr ? map->path() : std::u16string();
    };
    links.close_map = [] {
        map::close_map_on_page();
        map::render_map_image();
    };
    return links;
}

}  // namespace tarvo::collections
