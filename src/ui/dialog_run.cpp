/*
 * Runs template dialogs modally or modelessly, prepares them from their init step, and moves their
 * items to suit the client width. Dialog::create looks up the template and gives null on failure,
 * which run_dialog turns into -1 and create_dialog passes on. The fitting takes its plan from
 * plan_dialog_width and applies it to the live widgets.
 */
#include "ui/dialog_run.h"

#include "platform/resources/lookup.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_fit.h"
#include "ui/navigation_title.h"
#include "ui/window_styles.h"

namespace tarvo::ui {

namespace res = platform::resources;

int run_dialog(std::uint32_t template_id, QWidget* owner, DialogProcedure procedure) {
    std::unique_ptr<Dialog> dialog = Dialog::create(template_id, owner, std::move(procedure));
    if (!dialog) {
        return -1;
    }
    const int result = dialog->exec();
    // The dialog is destroyed before the title is restored, so nothing it does on destruction can
    // come after the restore.
    dialog.reset();
    restore_navigation_title(owner);
    return result;
}

std::unique_ptr<Dialog> create_dialog(std::uint32_t template_id, QWidget* owner,
                                      DialogProcedure procedure) {
    std::unique_ptr<Dialog> dialog = Dialog::create(template_id, owner, std::move(procedure));
    if (dialog && (dialog->dialog_template().style & style::ws_visible)) {
        dialog->show();
    }
    return dialog;
}

void init_dialog(Dialog& dialog, bool full_screen, bool done_button, bool /*input_panel*/) {
    dialog.set_full_screen(full_screen);
    dialog.show_done_button(done_button);
    set_navigation_title(dialog.caption());
}

void fit_dialog_width(Dialog& dialog, std::uint32_t template_id) {
    if (const res::DialogTemplate* found = platform::find_dialog_template(template_id)) {
        fit_dialog_width(dialog, *found);
    }
}

void fit_dialog_width(Dialog& dialog, const res::DialogTemplate& dialog_template) {
    const std::vector<ItemPlacement> placements =
        plan_dialog_width(dialog_template, dialog.client_width(), dialog.base_units());
    // Find every window first and move them afterwards, all together.
    std::vector<std::pair<QWidget*, const ItemPlacement*>> moves;
    // The moves hold pointers into placements, which must stay unchanged until the second loop
    // ends.
    moves.reserve(placements.size());
    for (const ItemPlacement& placement : placements) {
        // Items without an id of their own are found by their template position, the others by id;
        // an item with no widget is skipped.
        const std::uint16_t id = dialog_template.items[placement.index].id;
        QWidget* widget =
            id == res::k_no_item_id ? dialog.item_at(placement.index) : dialog.item(id);
        if (widget) {
            moves.emplace_back(widget, &placement);
        }
    }
    for (const auto& [widget, placement] : moves) {
        const PixelRect& rect = placement->rect;
        place_item(widget, QRect(rect.left, rect.top, rect.width, rect.height));
        if (placement->to_bottom) {
            widget->lower();
        }
    }
}

QMenu* create_dialog_menu_bar(Dialog& dialog, std::uint32_t menu_bar_id, std::uint32_t bitmap_id,
                              int bitmap_count) {
    // The menu callback keeps this bare pointer, so the bar must not send commands after the
    // dialog is gone.
    Dialog* target = &dialog;
    std::unique_ptr<MenuBar> bar =
        MenuBar::create(menu_bar_id, bitmap_id, bitmap_count, dialog.screen(),
                        [target](std::uint16_t command) { target->send_command(command); });
    if (!bar) {
        return nullptr;
    }
    return dialog.set_menu_bar(std::move(bar))->menu();
}

}  // namespace tarvo::ui
