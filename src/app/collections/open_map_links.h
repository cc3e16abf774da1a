#pragma once

// What the atlas commands need to know of the map page: which map is open
// (the path it was opened with, which for an atlas is its index file) and
// how to close it. The program answers with its map page; tests answer
// with a map of their own.

#include <functional>
#include <string>

namespace tarvo::collections {

struct OpenMapLinks {
    // The path the open map was opened with; empty when no map is open.
    std::function<std::u16string()> open_map_path;
    // Closes the map on the map page and draws the page without it.
    std::function<void()> close_map;
};

// The links to the program's map page.
OpenMapLinks map_page_links();

}  // namespace tarvo::collections
