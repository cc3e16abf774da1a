#pragma once

// Menus, menu bars, dialog templates and images by id from the language
// modules chosen at start-up, each looked up where the program looks for it:
// menus, menu bars and dialogs in the primary module, else the fallback;
// icons and bitmaps in the primary, else the program's own. The results stay
// valid for the run; null when no module has the id.
//
// A menu bar missing from a language file falls back like a menu does: the
// main window cannot run without its menu bar, and a user locked out by an
// incomplete translation could not even reach the language setting.

#include <cstdint>
#include <vector>

#include "platform/resources/resource_types.h"

namespace tarvo::platform {

const resources::MenuTemplate* find_menu_template(std::uint32_t id);
const resources::DialogTemplate* find_dialog_template(std::uint32_t id);
const resources::MenuBarTemplate* find_menu_bar_template(std::uint32_t id);

// The image file's bytes (PNG).
const std::vector<std::uint8_t>* find_bitmap_image(std::uint32_t id);
const std::vector<std::uint8_t>* find_icon_image(std::uint32_t id);

}  // namespace tarvo::platform
