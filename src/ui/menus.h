#pragma once

// Menus from the menu templates: each item's action carries its command id,
// popups become sub-menus. A loaded menu is a row of popups (as the menu bar
// shows them); the pages' context menus are popup 0 of theirs.

#include <QMenu>
#include <QPoint>
#include <cstdint>
#include <memory>

#include "platform/resources/resource_types.h"

namespace tarvo::ui {

std::unique_ptr<QMenu> build_menu(const platform::resources::MenuTemplate& menu);

// Menu `id` from the primary language module, else the fallback; null when
// neither has it.
std::unique_ptr<QMenu> load_app_menu(std::uint32_t id);

// The popup at position `index` of a menu; null when that item is no popup.
QMenu* sub_menu(const QMenu& menu, int index);

// The action of a command anywhere in the menu, for greying and checking.
QAction* find_menu_command(const QMenu& menu, std::uint16_t command);

// The command id an action stands for; 0 for none.
std::uint16_t menu_command(const QAction* action);

// Shows a popup menu at a point of the screen (global coordinates) and
// returns the chosen command, or 0 when the user chose nothing. The caller
// hands the command to the main window, as a menu bar's command would be.
std::uint16_t show_popup_menu(QMenu& menu, QPoint global_position);
inline std::uint16_t show_popup_menu(QMenu& menu, int x, int y) {
    return show_popup_menu(menu, QPoint(x, y));
}

}  // namespace tarvo::ui
