/*
 * Runs the modal waypoint list: it shows the store's waypoints as sortable rows and carries out
 * the commands on the selected one. Each list item carries an index into the current row vector,
 * and the row points to the waypoint, so the items and the vector must be rebuilt together, which
 * the fill step does. Edits, deletions and imports are saved to the store at once, then the list
 * is filled again. The caller learns at the end whether anything happened that it must act on.
 */
#include "app/nav/waypoint_list.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/nav/waypoint_dialog.h"
#include "app/nav/waypoint_exchange_commands.h"
#include "nav/waypoint_rows.h"
#include "ui/dialog_run.h"
#include "ui/list_view.h"
#include "ui/messages/message_box.h"

namespace tarvo::nav {
namespace {

namespace ids = waypoint_list;

// A very long name would push the distance, bearing and date off the list:
// the name column gets at most half of it, and the name is cut with "…".
void keep_other_columns_in_view(QTreeWidget& list) {
    const int room = list.viewport()->width() / 2;
    // A viewport less than two pixels wide gives a room of 0, and the column is then left alone.
    // With 240 pixels the room is 120: a name column of 300 shrinks to 120, one of 90 stays.
    if (room > 0 && list.columnWidth(0) > room) {
        list.setColumnWidth(0, room);
    }
}

// The name as the delete question shows it: cut in the middle so that the
// question stays within the screen's width.
std::u16string name_within(const ui::Dialog& dialog, const std::u16string& name) {
    const QString text = QString::fromStdU16String(name);
    // Two thirds of the dialog's width: 240 pixels leave 160 for the name. The lower bound of 1
    // keeps the width positive for a dialog that has almost none.
    return dialog.fontMetrics()
        .elidedText(text, Qt::ElideMiddle, std::max(1, dialog.width() * 2 / 3))
        .toStdU16String();
}

// Titles and sort keys share one index, the list's column number. The texts that fill() sets for
// columns 0 to 3 follow the same order, so a column must be moved in all three places.
constexpr std::array<std::uint32_t, 4> k_column_titles = {2013, 2014, 2011, 2024};
constexpr std::array<WaypointColumn, 4> k_columns = {WaypointColumn::name, WaypointColumn::distance,
                                                     WaypointColumn::bearing,
                                                     WaypointColumn::created};
// These buttons act on the selected waypoint and are disabled while there is none; import and
// export are not among them.
constexpr std::array<std::uint16_t, 4> k_row_buttons = {ids::k_properties, ids::k_delete,
                                                        ids::k_find_on_map, ids::k_go_to};

// The open list: the rows shown, their order and what has changed.
class ListState {
  public:
    // The store, links and units are held by reference and must outlive the dialog run.
    ListState(WaypointStore& store, const WaypointListLinks& links, const Units& units)
        : store_(store), links_(links), units_(units) {}

    // The columns must exist before the first fill(), which writes texts into them and sizes them.
    void init(ui::Dialog& dialog) {
        ui::init_dialog(dialog, true, true, false);
        ui::fit_dialog_width(dialog, dialog.template_id());
        ui::create_dialog_menu_bar(dialog, ids::k_menu_bar, 0, 0);
        QTreeWidget* list = dialog.item_as<QTreeWidget>(ids::k_list);
        if (list == nullptr) {
            return;
        }
        for (std::size_t i = 0; i < k_column_titles.size(); ++i) {
            ui::list_insert_column(*list, static_cast<int>(i), k_column_titles[i]);
        }
        list->header()->setSectionsClickable(true);
        // The list is the connection's context object, so the handler goes away with it.
        QObject::connect(list->header(), &QHeaderView::sectionClicked, list,
                         [this, &dialog](int section) {
                             if (section >= 0 && section < static_cast<int>(k_columns.size())) {
                                 order_.tap(k_columns[static_cast<std::size_t>(section)]);
                                 // The selected waypoint is looked up before fill() replaces the
                                 // rows, so the same waypoint stays selected at its new place in
                                 // the order.
                                 fill(dialog, selected(dialog));
                             }
                         });
        // Enter opens a row's properties, as a double tap does.
        ui::on_list_enter(*list, [this, &dialog] { properties(dialog); });
        fill(dialog, nullptr);
        list->setFocus();
    }

    // True means the command was dealt with, even if there was no selection to act on; false
    // leaves other ids, such as OK and cancel, to the dialog.
    bool command(ui::Dialog& dialog, std::uint16_t id, ui::ItemNotice notice) {
        switch (id) {
            case ids::k_list:
                if (notice == ui::ItemNotice::activated) {
                    properties(dialog);
                } else if (notice == ui::ItemNotice::selection_changed) {
                    enable_buttons(dialog);
                }
                return true;
            case ids::k_properties:
                properties(dialog);
                return true;
            case ids::k_delete:
                remove(dialog);
                return true;
            case ids::k_go_to:
                if (Waypoint* w = selected(dialog); w != nullptr && links_.go_to) {
                    links_.go_to(*w);
                    // No waypoint was edited, but the flag makes showWaypointList() answer true
                    // after a jump as well. The link is called while the dialog is still open, and
                    // the dialog closes after it.
                    changed_ = true;
                    dialog.done(ui::k_command_ok);
                }
                return true;
            case ids::k_import:
                // An import that recognised the file counts as a change even if it brought no
                // waypoint; a cancelled or failed one leaves the list and its selection as they
                // are.
                if (import_waypoints(&dialog, store_)) {
                    store_.saveWaypoints();
                    changed_ = true;
                    fill(dialog, nullptr);
                }
                return true;
            case ids::k_export:
                export_waypoints(&dialog, store_);
                return true;
            case ids::k_find_on_map:
                if (Waypoint* w = selected(dialog); w != nullptr && links_.find_on_map) {
                    links_.find_on_map(*w);
                    changed_ = true;
                    dialog.done(ui::k_command_ok);
                }
                return true;
            default:
                return false;
        }
    }

    bool changed() const { return changed_; }

  private:
    // Fills the list afresh, with `select` selected and in view.
    void fill(ui::Dialog& dialog, const Waypoint* select) {
        QTreeWidget* list = dialog.item_as<QTreeWidget>(ids::k_list);
        if (list == nullptr) {
            return;
        }
        // Without a map centre link both coordinates stay 0, and the rows are worked out from that
        // point.
        float longitude = 0;
        float latitude = 0;
        if (links_.map_centre) {
            links_.map_centre(longitude, latitude);
        }
        rows_ = waypoint_rows(store_, longitude, latitude, units_);
        // Sorting has to come before the items are inserted, because each item keeps its row's
        // index: the item with parameter 2 stands for rows_[2]. Sorting the vector later without
        // refilling would make the commands act on the wrong waypoint.
        sort_waypoint_rows(rows_, order_);
        // Clearing and selecting would otherwise send selection changes while the list is half
        // built. As they are muted until the end of this method, the buttons are updated by a
        // direct call below.
        const QSignalBlocker quiet(list);
        list->clear();
        int chosen = -1;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const WaypointRow& row = rows_[i];
            // The name goes in as an argument of "%s" and not as the format itself, so a percent
            // sign in it stays plain text.
            const int item =
                ui::list_insert_item(*list, static_cast<int>(i), static_cast<std::intptr_t>(i),
                                     u"%s", {row.waypoint->name});
            ui::list_set_item_text(*list, item, 1, u"%s", {row.distance});
            ui::list_set_item_text(*list, item, 2, u"%s", {row.bearing});
            ui::list_set_item_text(*list, item, 3, u"%s", {row.created});
            if (row.waypoint == select) {
                chosen = item;
            }
        }
        // The columns are first sized with the rows in place, then the name column is capped; the
        // other way round the sizing could undo the cap.
        ui::list_size_columns(*list);
        keep_other_columns_in_view(*list);
        if (chosen >= 0) {
            ui::list_select_item(*list, chosen);
            ui::list_scroll_to_mark(*list);
        }
        enable_buttons(dialog);
    }

    Waypoint* selected(const ui::Dialog& dialog) const {
        const QTreeWidget* list = dialog.item_as<QTreeWidget>(ids::k_list);
        if (list == nullptr) {
            return nullptr;
        }
        const std::optional<std::intptr_t> row =
            ui::list_item_parameter(*list, ui::list_first_selected(*list));
        // No selection, or a parameter outside the current rows, gives null, which callers must
        // test before use.
        if (!row || *row < 0 || static_cast<std::size_t>(*row) >= rows_.size()) {
            return nullptr;
        }
        return rows_[static_cast<std::size_t>(*row)].waypoint;
    }

    void enable_buttons(ui::Dialog& dialog) const {
        const bool any = selected(dialog) != nullptr;
        for (const std::uint16_t id : k_row_buttons) {
            if (QWidget* button = dialog.item(id)) {
                button->setEnabled(any);
            }
        }
    }

    void properties(ui::Dialog& dialog) {
        Waypoint* w = selected(dialog);
        if (w == nullptr || !editWaypoint(&dialog, *w, units_)) {
            return;
        }
        store_.saveWaypoints();
        changed_ = true;
        // Passing the edited waypoint keeps it selected and in view, although a new name may have
        // moved its row.
        fill(dialog, w);
    }

    void remove(ui::Dialog& dialog) {
        Waypoint* w = selected(dialog);
        if (w == nullptr ||
            !messages::ask_yes_no(&dialog, ids::k_text_ask_delete, name_within(dialog, w->name))) {
            return;
        }
        // The deletion works on the waypoint alone, so the store is saved separately. The old rows
        // still point to the waypoint until fill() rebuilds them, so nothing should use them in
        // between.
        WaypointStore::deleteWaypoint(*w);
        store_.saveWaypoints();
        changed_ = true;
        fill(dialog, nullptr);
    }

    WaypointStore& store_;
    const WaypointListLinks& links_;
    const Units& units_;
    WaypointSortOrder order_;
    std::vector<WaypointRow> rows_;
    bool changed_ = false;
};

}  // namespace

bool showWaypointList(QWidget* owner, WaypointStore& store, const WaypointListLinks& links,
                      const Units& units) {
    // The state lives on this stack frame and the handlers refer to it, which works because
    // run_dialog() returns only when the dialog has closed.
    ListState state(store, links, units);
    ui::DialogProcedure procedure;
    procedure.init = [&state](ui::Dialog& dialog) { state.init(dialog); };
    procedure.command = [&state](ui::Dialog& dialog, std::uint16_t id, ui::ItemNotice notice) {
        return state.command(dialog, id, notice);
    };
    ui::run_dialog(ids::k_template, owner, std::move(procedure));
    // The dialog's own result is ignored: changes were saved as they were made, so closing with
    // cancel does not take them back and must still report them.
    return state.changed();
}

}  // namespace tarvo::nav
