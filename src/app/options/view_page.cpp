// The View page: the language of the program and the screen orientation.

#include <QComboBox>
#include <QRadioButton>
#include <optional>

#include "app/options/language_files.h"
#include "app/options/language_names.h"
#include "app/options/options_pages.h"
#include "platform/device_folders.h"
#include "settings/language_setting.h"
#include "settings/settings.h"

namespace tarvo::options::detail {

namespace {

// A square window counts as landscape, and without an owner the answer is portrait. The top-level
// window is measured, not the owner widget itself.
bool window_is_landscape(const QWidget* owner) {
    const QWidget* window = owner != nullptr ? owner->window() : nullptr;
    return window != nullptr && window->width() >= window->height();
}

// What the page found when it opened, shared by init, command and apply. The language is kept to
// tell whether the user picked another one, and can_turn tells apply whether change_orientation
// may be called.
struct ViewState {
    ui::Dialog* dialog = nullptr;
    std::uint16_t language = 0;
    bool landscape = false;
    bool can_turn = false;
};

void fill_languages(ui::Dialog& dialog, const ViewState& state, const OptionsLinks& links) {
    auto* list = dialog.item_as<QComboBox>(ids::k_language);
    if (list == nullptr) {
        return;
    }
    const std::u16string folder =
        links.language_folder.empty() ? platform::resource_folder() : links.language_folder;
    for (const std::uint16_t id : language_choices(folder)) {
        list->addItem(language_display_name(id), QVariant::fromValue<uint>(id));
    }
    // The first entry of the language in use; none when no entry stands for it.
    list->setCurrentIndex(list->findData(QVariant::fromValue<uint>(state.language)));
    // With fewer than two entries there is nothing to choose, so the list is greyed.
    list->setEnabled(list->count() >= 2);
}

// Empty when nothing is selected: the data would then be invalid and toUInt() would give 0, which
// must not be saved as a language.
std::optional<std::uint16_t> chosen_language(const ui::Dialog& dialog) {
    const auto* list = dialog.item_as<QComboBox>(ids::k_language);
    if (list == nullptr || list->currentIndex() < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(list->currentData().toUInt());
}

void fill_orientation(ui::Dialog& dialog, const ViewState& state) {
    for (const std::uint16_t id : {ids::k_orientation_group, ids::k_portrait, ids::k_landscape}) {
        if (QWidget* item = dialog.item(id)) {
            item->setVisible(state.can_turn);
        }
    }
    if (auto* radio =
            dialog.item_as<QRadioButton>(state.landscape ? ids::k_landscape : ids::k_portrait)) {
        radio->setChecked(true);
    }
}

}  // namespace

OptionsPage make_view_page(const Context& context) {
    auto state = std::make_shared<ViewState>();
    OptionsPage page;
    page.page.template_id = ids::k_view_page;
    page.page.procedure.init = [context, state](ui::Dialog& dialog) {
        init_page(dialog);
        state->dialog = &dialog;
        state->language = settings::language_setting();  // as the start-up reads it
        state->landscape = window_is_landscape(context->owner);
        state->can_turn = static_cast<bool>(context->links.change_orientation);
        fill_languages(dialog, *state, context->links);
        fill_orientation(dialog, *state);
    };
    page.page.procedure.command = [context, state](ui::Dialog& dialog, std::uint16_t id,
                                                   ui::ItemNotice notice) {
        if (id == ids::k_language && notice == ui::ItemNotice::selection_changed) {
            const std::optional<std::uint16_t> chosen = chosen_language(dialog);
            // Compared with the language at opening, so choosing another and then going back greys
            // the restart button again. The change mark set in between is not taken back here.
            const bool other = chosen && *chosen != state->language;
            if (QWidget* restart = dialog.item(ids::k_restart)) {
                restart->setEnabled(other);
            }
            if (other) {
                context->mark_changed();
            }
            return true;
        }
        if ((id == ids::k_portrait || id == ids::k_landscape) &&
            notice == ui::ItemNotice::clicked) {
            context->mark_changed();
            return true;
        }
        if (id == ids::k_restart && notice == ui::ItemNotice::clicked) {
            // show_options sets this after creating the sheet and empties it once the sheet has
            // closed; calling an empty std::function would throw.
            if (context->apply_and_restart) {
                context->apply_and_restart();
            }
            return true;
        }
        return false;
    };
    page.apply = [context, state] {
        const ui::Dialog* dialog = state->dialog;
        if (dialog == nullptr) {
            return;
        }
        // The language is written whenever an entry is selected, changed or not.
        if (const std::optional<std::uint16_t> chosen = chosen_language(*dialog)) {
            settings::set_dword(u"Language", *chosen);
        }
        // can_turn is true only when change_orientation holds a function, so past this check there
        // is something to call.
        if (!state->can_turn) {
            return;
        }
        const auto* landscape = dialog->item_as<QRadioButton>(ids::k_landscape);
        const bool want_landscape = landscape != nullptr && landscape->isChecked();
        // Compared with the window as it is now and not with state->landscape, since the screen
        // may have been turned while the sheet was open. For a window 480 wide and 640 high with
        // landscape checked, true differs from false and change_orientation(true) is called.
        if (want_landscape != window_is_landscape(context->owner)) {
            // A refusal changes nothing: the page shows the real orientation
            // the next time it opens.
            context->links.change_orientation(want_landscape);
        }
    };
    return page;
}

}  // namespace tarvo::options::detail
