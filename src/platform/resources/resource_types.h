#pragma once

// What a resource container holds, as plain values: the texts, menus, menu
// bars, dialog templates and images of one language.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarvo::platform::resources {

struct MenuItem {
    std::u16string text;
    std::uint16_t command = 0;
    bool separator = false;
    bool grayed = false;
    bool checked = false;
    std::vector<MenuItem> popup;  // not empty for a popup
    bool is_popup = false;

    bool operator==(const MenuItem&) const = default;
};

struct MenuTemplate {
    std::vector<MenuItem> items;  // the top level: usually one popup each

    bool operator==(const MenuTemplate&) const = default;
};

// Image index of a menu-bar button that shows its caption only.
inline constexpr std::int16_t k_image_none = -2;

struct MenuBarButton {
    std::uint16_t command = 0;
    std::int16_t image = k_image_none;
    std::uint8_t state = 0;
    std::uint8_t style = 0;
    std::uint16_t caption_id = 0;   // a text id
    std::uint16_t popup_index = 0;  // popup of the bar's menu shown by a drop-down

    bool operator==(const MenuBarButton&) const = default;
};

struct MenuBarTemplate {
    std::uint16_t menu_id = 0;
    std::vector<MenuBarButton> buttons;

    bool operator==(const MenuBarTemplate&) const = default;
};

// A rectangle in dialog units.
struct DialogRect {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t cx = 0;
    std::int16_t cy = 0;

    bool operator==(const DialogRect&) const = default;
};

// An item without an id of its own carries 0xFFFF.
inline constexpr std::uint16_t k_no_item_id = 0xFFFF;

struct DialogItem {
    std::u16string window_class;  // "STATIC", "BUTTON", "EDIT", "SysListView32", ...
    std::u16string text;
    std::uint16_t id = k_no_item_id;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    DialogRect rect;

    bool operator==(const DialogItem&) const = default;
};

struct DialogTemplate {
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    DialogRect rect;
    std::u16string caption;
    std::uint16_t font_size = 0;
    std::u16string font_face;
    std::vector<DialogItem> items;

    bool operator==(const DialogTemplate&) const = default;
};

// The resources of one language, as the compiler produces them and the reader
// gives them back.
struct ResourceSet {
    std::uint16_t language = 0;
    std::map<std::uint32_t, std::u16string> strings;
    std::map<std::uint32_t, MenuTemplate> menus;
    std::map<std::uint32_t, DialogTemplate> dialogs;
    std::map<std::uint32_t, MenuBarTemplate> menu_bars;
    std::map<std::uint32_t, std::vector<std::uint8_t>> bitmaps;
    std::map<std::uint32_t, std::vector<std::uint8_t>> icons;

    bool operator==(const ResourceSet&) const = default;
};

}  // namespace tarvo::platform::resources
