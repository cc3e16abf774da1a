/*
 * Builds QMenu trees from menu templates and reads the command back from a chosen action.
 * add_items() stores the command as the action's data and menu_command() reads it, so searching
 * and showing a popup agree that 0 means no command.
 */
#include "ui/menus.h"

#include "platform/resources/lookup.h"

namespace tarvo::ui {

namespace res = platform::resources;

namespace {

void add_items(QMenu& menu, const std::vector<res::MenuItem>& items) {
    for (const res::MenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        const QString text = QString::fromStdU16String(item.text);
        QAction* action = nullptr;
        if (item.is_popup) {
            // The new popup belongs to the menu it is added to, so destroying the root frees the
            // whole tree.
            QMenu* popup = menu.addMenu(text);
            add_items(*popup, item.popup);
            // This action is the popup's title in its parent: greying it blocks the whole
            // sub-menu. It carries no command.
            action = popup->menuAction();
        } else {
            action = menu.addAction(text);
            action->setData(static_cast<unsigned>(item.command));
            // An item that starts unchecked is not checkable either, so code that wants to mark it
            // later has to call setCheckable(true) first.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
        action->setEnabled(!item.grayed);
    }
}

}  // namespace

std::unique_ptr<QMenu> build_menu(const res::MenuTemplate& menu) {
    auto built = std::make_unique<QMenu>();
    add_items(*built, menu.items);
    return built;
}

std::unique_ptr<QMenu> load_app_menu(std::uint32_t id) {
    const res::MenuTemplate* menu = platform::find_menu_template(id);
    return menu ? build_menu(*menu) : nullptr;
}

QMenu* sub_menu(const QMenu& menu, int index) {
    // Separators count as positions: in a popup, a separator and another popup, the second popup
    // has index 2.
    const QList<QAction*> actions = menu.actions();
    return index >= 0 && index < actions.size() ? actions[index]->menu() : nullptr;
}

QAction* find_menu_command(const QMenu& menu, std::uint16_t command) {
    for (QAction* action : menu.actions()) {
        // The search goes depth first and returns the first match. Popup titles and separators are
        // passed over, so a search for 0 does not stop at them.
        if (QMenu* popup = action->menu()) {
            if (QAction* found = find_menu_command(*popup, command)) {
                return found;
            }
        } else if (!action->isSeparator() && menu_command(action) == command) {
            return action;
        }
    }
    return nullptr;
}

std::uint16_t menu_command(const QAction* action) {
    return action ? static_cast<std::uint16_t>(action->data().toUInt()) : 0;
}

std::uint16_t show_popup_menu(QMenu& menu, QPoint global_position) {
    // exec() blocks until the menu closes and gives null when it is dismissed, which
    // menu_command() turns into 0.
    return menu_command(menu.exec(global_position));
}

}  // namespace tarvo::ui
