/*
 * Runs the dialog that lists the registered atlases and lets the user open, add, remove or
 * re-index one. The list is a picture of the register: each change goes to the register first,
 * then the rows are rebuilt from it. Work outside the dialog, such as opening an atlas or closing
 * the map, goes through a set of replaceable links, which the second entry point fills with the
 * program's own functions. A row leads back to its entry through an index stored with the list
 * item.
 */
#include "app/collections/atlas_collections_dialog.h"

#include <QTreeWidget>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "app/atlas/atlas_open.h"
#include "app/collections/atlas_register.h"
#include "map/atlas/atlas_indexer.h"
#include "map/map_file.h"
#include "ui/dialog_run.h"
#include "ui/file_chooser.h"
#include "ui/list_view.h"
#include "ui/messages/message_box.h"
#include "ui/wait_cursor.h"

namespace tarvo::collections {
namespace {

namespace ids = atlas_list;

constexpr std::array<std::uint32_t, 3> k_column_titles = {2015, 2016, 2017};
// These need a selected row, so they are switched on and off together; adding works without one.
constexpr std::array<std::uint16_t, 2> k_row_buttons = {ids::k_remove, ids::k_reindex};
constexpr std::u16string_view k_unreadable = u"-";

// Holds the dialog's state for one run. The entries and the list rows are replaced together in
// fill, which keeps the stored row indexes valid.
class CollectionsState {
  public:
    explicit CollectionsState(const AtlasCollectionLinks& links) : links_(links) {}

    void init(ui::Dialog& dialog) {
        ui::init_dialog(dialog, true, true, false);
        ui::fit_dialog_width(dialog, dialog.template_id());
        enable_buttons(dialog, false);
        QTreeWidget* list = dialog.item_as<QTreeWidget>(ids::k_list);
        if (list == nullptr) {
            return;
        }
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        for (std::size_t i = 0; i < k_column_titles.size(); ++i) {
            ui::list_insert_column(*list, static_cast<int>(i), k_column_titles[i]);
        }
        // Enter on the list acts as Done, once.
        ui::on_list_enter(*list, [&dialog] {
            // Enter without a selected row is ignored, so it does not close the dialog.
            if (ui::list_first_selected(*dialog.item_as<QTreeWidget>(ids::k_list)) >= 0) {
                dialog.send_command(ui::k_command_ok);
            }
        });
        fill(dialog, std::nullopt);
        list->setFocus();
    }

    bool command(ui::Dialog& dialog, std::uint16_t id, ui::ItemNotice notice) {
        switch (id) {
            case ids::k_list:
                // Activating a row takes the same path as Done, so opening and closing are handled
                // in confirm alone.
                if (notice == ui::ItemNotice::activated && selected(dialog) != nullptr) {
                    dialog.send_command(ui::k_command_ok);
                } else if (notice == ui::ItemNotice::selection_changed) {
                    enable_buttons(dialog, selected(dialog) != nullptr);
                }
                return true;
            case ui::k_command_ok:
                confirm(dialog);
                return true;
            case ids::k_remove:
                remove(dialog);
                return true;
            case ids::k_reindex:
                reindex_selected(dialog);
                return true;
            case ids::k_add:
                add(dialog);
                return true;
            default:
                return false;
        }
    }

  private:
    // Fills the list afresh from the register and selects the entry `name`;
    // without a name, the entry of the atlas that is open.
    void fill(ui::Dialog& dialog, const std::optional<std::u16string>& name) {
        QTreeWidget* list = dialog.item_as<QTreeWidget>(ids::k_list);
        if (list == nullptr) {
            return;
        }
        // This invalidates every pointer that selected() gave out before, so callers copy the name
        // or folder they still need.
        entries_ = read_register();
        // The open map matters only when no name is asked for; an empty path then means that no
        // row is preselected.
        const std::u16string open_path =
            name || !links_.map.open_map_path ? std::u16string() : links_.map.open_map_path();
        // Clearing and selecting below would otherwise emit the list's selection signals while it
        // is half filled. With them blocked, the buttons are set by hand at the end.
        const QSignalBlocker quiet(list);
        list->clear();
        int chosen = -1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const RegisteredAtlas& entry = entries_[i];
            // The item parameter is the index into entries_: the third entry carries 2, and
            // selected() uses that to find it again.
            const int item = ui::list_insert_item(
                *list, static_cast<int>(i), static_cast<std::intptr_t>(i), u"%s", {entry.name});
            if (entry.maps) {
                ui::list_set_item_text(*list, item, 1, u"%d",
                                       {static_cast<std::int32_t>(*entry.maps)});
            } else {
                ui::list_set_item_text(*list, item, 1, u"%s", {k_unreadable});
            }
            ui::list_set_item_text(*list, item, 2, u"%s",
                                   {entry.path ? *entry.path : k_unreadable});
            // With a name, only the name decides; otherwise the open map must be the index of this
            // entry's folder. An entry without a readable path can therefore still be chosen by
            // name. The first match wins.
            const bool wanted = name ? entry.name == *name
                                     : !open_path.empty() && entry.path &&
                                           atlas::is_index_of(open_path, *entry.path);
            if (wanted && chosen < 0) {
                chosen = item;
            }
        }
        ui::list_size_columns(*list);
        if (chosen >= 0) {
            ui::list_select_item(*list, chosen);
            ui::list_scroll_to_mark(*list);
        }
        enable_buttons(dialog, chosen >= 0);
    }

    // The pointer refers into entries_ and holds only until the next fill. Null means no list, no
    // selected row or an index outside the entries, so callers need just one check.
    const RegisteredAtlas* selected(const ui::Dialog& dialog) const {
        const QTreeWidget* list = dialog.item_as<QTreeWidget>(ids::k_list);
        if (list == nullptr) {
            return nullptr;
        }
        const std::optional<std::intptr_t> row =
            ui::list_item_parameter(*list, ui::list_first_selected(*list));
        // The sign is tested before the cast, since -1 as an unsigned size would become a huge
        // number.
        if (!row || *row < 0 || static_cast<std::size_t>(*row) >= entries_.size()) {
            return nullptr;
        }
        return &entries_[static_cast<std::size_t>(*row)];
    }

    static void enable_buttons(ui::Dialog& dialog, bool enabled) {
        for (const std::uint16_t id : k_row_buttons) {
            if (QWidget* button = dialog.item(id)) {
                button->setEnabled(enabled);
            }
        }
    }

    // An empty path stands for no open map, which is also the answer when the link is not set.
    bool atlas_is_open(std::u16string_view folder) const {
        const std::u16string open_path =
            links_.map.open_map_path ? links_.map.open_map_path() : std::u16string();
        return !open_path.empty() && atlas::is_index_of(open_path, folder);
    }

    void close_map() const {
        if (links_.map.close_map) {
            links_.map.close_map();
        }
    }

    // An entry whose folder cannot be read opens nothing: its "-" is no
    // folder of the user's.
    void confirm(ui::Dialog& dialog) {
        if (closing_) {
            return;
        }
        // Set before the atlas is opened, so a second Done arriving meanwhile returns at once and
        // the atlas is not opened twice.
        closing_ = true;
        const RegisteredAtlas* entry = selected(dialog);
        if (entry != nullptr && entry->path && !entry->path->empty() && links_.open_atlas) {
            // A copy, so the callee does not depend on an entry that a refill would replace.
            const std::u16string folder = *entry->path;
            const ui::WaitCursor wait;
            links_.open_atlas(folder);
        }
        // Done closes the dialog even when nothing was selected or the entry had no usable folder.
        dialog.done(ui::k_command_ok);
    }

    void remove(ui::Dialog& dialog) {
        const RegisteredAtlas* entry = selected(dialog);
        if (entry == nullptr) {
            return;
        }
        const std::u16string name = entry->name;
        // Saying no leaves both the map and the register entry as they were. An entry without a
        // path cannot be matched to the open map, so it goes without the question.
        if (entry->path && atlas_is_open(*entry->path)) {
            if (!messages::ask_yes_no(&dialog, ids::k_text_ask_close)) {
                return;
            }
            close_map();
        }
        unregister_atlas(name);
        // The removed name cannot be selected again, so the choice falls to the open atlas, or to
        // no row with the buttons off.
        fill(dialog, std::nullopt);
    }

    void reindex_selected(ui::Dialog& dialog) {
        const RegisteredAtlas* entry = selected(dialog);
        if (entry == nullptr || !entry->path || entry->path->empty()) {
            return;
        }
        // Both are copied out of the entry because the fill at the end replaces the entries.
        const std::u16string name = entry->name;
        const std::u16string folder = *entry->path;
        const int n = links_.reindex ? links_.reindex(&dialog, folder) : 0;
        // The cast relies on the link never answering below zero. atlas::reindex keeps to that: a
        // cancelled run's -1 comes back as 0, and 0 is then stored as the count.
        set_registered_maps(name, static_cast<std::uint32_t>(n));
        fill(dialog, name);
    }

    void add(ui::Dialog& dialog) {
        std::u16string folder;
        if (!links_.choose_folder || !links_.choose_folder(&dialog, folder) || folder.empty()) {
            return;
        }
        // The map goes before indexing, whichever folder is added.
        if (links_.map.open_map_path && !links_.map.open_map_path().empty()) {
            close_map();
        }
        const ui::WaitCursor wait;
        const int n = links_.reindex ? links_.reindex(&dialog, folder) : 0;
        // Nothing was indexed, so the register and the list stay as they are; a map closed above
        // is not opened again.
        if (n == 0) {
            return;
        }
        // The row is selected by the name the register gives back, and without a name the list is
        // not refilled.
        if (const std::optional<std::u16string> name =
                register_atlas(folder, static_cast<std::uint32_t>(n))) {
            fill(dialog, *name);
        }
    }

    // Only a reference: the links must outlive the dialog run.
    const AtlasCollectionLinks& links_;
    std::vector<RegisteredAtlas> entries_;
    bool closing_ = false;
};

}  // namespace

void show_atlas_collections(QWidget* owner, const AtlasCollectionLinks& links) {
    CollectionsState state(links);
    ui::DialogProcedure procedure;
    // The handlers hold the state by reference, which relies on the dialog ending before this
    // function returns.
    procedure.init = [&state](ui::Dialog& dialog) { state.init(dialog); };
    procedure.command = [&state](ui::Dialog& dialog, std::uint16_t id, ui::ItemNotice notice) {
        return state.command(dialog, id, notice);
    };
    ui::run_dialog(ids::k_template, owner, std::move(procedure));
}

void show_atlas_collections(QWidget* owner, OpenAtlas open_atlas) {
    // Lives on this frame until the call below returns, as the dialog's state only refers to it.
    AtlasCollectionLinks links;
    links.open_atlas = std::move(open_atlas);
    links.map = map_page_links();
    links.choose_folder = choose_atlas_folder;
    links.reindex = [](QWidget* owner, std::u16string_view folder) {
        return atlas::reindex(owner, folder);
    };
    show_atlas_collections(owner, links);
}

// On entry the folder is where the chooser starts; it is overwritten only when the answer is true.
bool choose_atlas_folder(QWidget* owner, std::u16string& folder) {
    const std::u16string chosen =
        ui::choose_folder(owner, QString::fromStdU16String(folder)).toStdU16String();
    // A path that does not fit the system's path buffers would name another
    // folder once cut.
    if (chosen.empty() || chosen.size() >= map::k_path_capacity) {
        return false;
    }
    folder = chosen;
    return true;
}

}  // namespace tarvo::collections
