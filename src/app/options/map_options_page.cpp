// The Map page: following the position, turning the map with the course,
// and the level of detail.

#include <QCheckBox>
#include <QSlider>
#include <array>

#include "app/options/options_pages.h"
#include "map/page/map_page.h"
#include "settings/settings.h"

namespace tarvo::options::detail {

namespace {

constexpr int k_least_detail = -3;
constexpr int k_most_detail = 3;

struct CheckSetting {
    std::uint16_t id;
    std::u16string_view setting;
    bool default_value;
};

// Init and apply both run over this table, so a further check box needs a row here and its id in
// the page's command function.
constexpr std::array k_checks = {
    CheckSetting{ids::k_keep_visible, u"KeepVisible", true},
    CheckSetting{ids::k_rotate_map, u"RotateMap", false},
};

// Stored as a DWORD; -3 … -1 come back as their two's complement.
int stored_detail() {
    // The limits must match k_least_detail and k_most_detail, the slider's range.
    return settings::get_number(u"MapDetail", 0, -3, 3);
}

// A missing box counts as unticked.
bool checked(const ui::Dialog& dialog, std::uint16_t id) {
    const auto* check = dialog.item_as<QCheckBox>(id);
    return check != nullptr && check->isChecked();
}

}  // namespace

OptionsPage make_map_page(const Context& context) {
    // A shared cell, because apply is created before any dialog exists. Init puts the dialog in;
    // while it is null, apply does nothing.
    auto dialog_seen = std::make_shared<ui::Dialog*>(nullptr);
    OptionsPage page;
    page.page.template_id = ids::k_map_page;
    page.page.procedure.init = [dialog_seen](ui::Dialog& dialog) {
        init_page(dialog);
        *dialog_seen = &dialog;
        for (const CheckSetting& check : k_checks) {
            if (auto* box = dialog.item_as<QCheckBox>(check.id)) {
                box->setChecked(settings::get_bool(check.setting, check.default_value));
            }
        }
        if (auto* slider = dialog.item_as<QSlider>(ids::k_map_detail)) {
            // The range has to be set before the value: a QSlider starts at 0 to 99 and would turn
            // a detail of -2 into 0.
            slider->setRange(k_least_detail, k_most_detail);
            slider->setValue(stored_detail());
        }
    };
    page.page.procedure.command = [context](ui::Dialog&, std::uint16_t id, ui::ItemNotice) {
        if (id == ids::k_keep_visible || id == ids::k_rotate_map || id == ids::k_map_detail) {
            context->mark_changed();
            return true;
        }
        return false;
    };
    page.apply = [context, dialog_seen] {
        const ui::Dialog* dialog = *dialog_seen;
        if (dialog == nullptr) {
            return;
        }
        // The old values are read before the loop overwrites them; the comparison below needs them
        // to tell whether to redraw.
        const bool was_rotating = settings::get_bool(u"RotateMap", false);
        const int old_detail = stored_detail();
        for (const CheckSetting& check : k_checks) {
            settings::set_bool(check.setting, checked(*dialog, check.id));
        }
        const auto* slider = dialog->item_as<QSlider>(ids::k_map_detail);
        // Without a slider the stored detail is kept, so it causes no redraw.
        const int detail = slider != nullptr ? slider->value() : old_detail;
        settings::set_dword(u"MapDetail", static_cast<std::uint32_t>(detail));

        const bool rotating = checked(*dialog, ids::k_rotate_map);
        // With rotation off the map returns to angle 0, and this is done first so that a redraw
        // below already uses it.
        if (!rotating) {
            map::map_page().set_angle(0);
        }
        // A change to KeepVisible alone does not redraw the map.
        if (rotating != was_rotating || detail != old_detail) {
            map::render_map_image();
        }
        // The link is optional; when set, it is called last, after the settings have been stored.
        if (context->links.update_menu_state) {
            context->links.update_menu_state();
        }
    };
    return page;
}

}  // namespace tarvo::options::detail
