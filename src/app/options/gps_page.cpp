// The GPS page: which serial ports are searched for the receiver, whether a
// receiver that gpsd owns is used, which protocols are tried, and the
// Advanced dialog with the receiver log and the switch that reads every
// satellite system.

#include <QCheckBox>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "app/options/options_pages.h"
#include "app/options/serial_port_names.h"
#include "gps/all_talkers.h"
#include "gps/gps_protocol.h"
#include "gps/gpsd_binding.h"
#include "gps/port_scanner.h"
#include "gps/track/track_recorder.h"
#include "platform/format.h"
#include "platform/gpsd_stream.h"
#include "platform/serial_devices.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "ui/dialog_run.h"
#include "ui/list_view.h"
#include "ui/messages/message_box.h"

namespace tarvo::options::detail {

namespace {

constexpr std::uint32_t k_port_column = 2018;
constexpr std::uint32_t k_device_column = 2020;
constexpr std::uint32_t k_protocol_column = 2021;

// The vector points into the list that protocolList() returns and copies no entry. Types with
// equal keys keep their list order, since the sort is stable. A type's index here becomes the item
// parameter of its row in fill_protocols, and apply uses that parameter to index the same vector,
// so the order has to stay as it is while the page is open.
std::vector<const gps::ProtocolType*> protocols_by_key() {
    std::vector<const gps::ProtocolType*> types;
    for (const gps::ProtocolType* type = gps::protocolList(); type != nullptr; type = type->next) {
        types.push_back(type);
    }
    std::stable_sort(types.begin(), types.end(),
                     [](const auto* a, const auto* b) { return a->key < b->key; });
    return types;
}

// The function in the links, when one is set, takes the place of the machine's own driver key. A
// key is obtained anew at each call and belongs to the caller.
platform::RegistryKey serial_drivers(const OptionsLinks& links) {
    return links.serial_drivers
               ? links.serial_drivers()
               : platform::RegistryKey::open(platform::Hive::local_machine, u"Drivers\\BuiltIn");
}

// The check state set on column 0 is what makes Qt draw a box in the row. A row outside the list
// yields no item and is ignored, which on_gpsd_toggled relies on when port_row finds nothing and
// returns -1.
void set_checkable(QTreeWidget& list, int row, bool checked) {
    if (QTreeWidgetItem* item = list.topLevelItem(row)) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

// A row that does not exist counts as unticked.
bool is_checked(const QTreeWidget& list, int row) {
    const QTreeWidgetItem* item = list.topLevelItem(row);
    return item != nullptr && item->checkState(0) == Qt::Checked;
}

// Each port's number is stored as its row's item parameter: COM3 goes in at index 2 with parameter
// 3. port_row and apply identify a port by that parameter and not by the row's position.
void fill_ports(QTreeWidget& list, const OptionsLinks& links) {
    ui::list_insert_column(list, 0, k_port_column);
    ui::list_insert_column(list, 1, k_device_column);
    const platform::RegistryKey drivers = serial_drivers(links);
    for (int port = 1; port <= gps::k_max_readers; ++port) {
        const int row = ui::list_insert_item(list, port - 1, port, u"COM%d:", {port});
        ui::list_set_item_text(list, row, 1, u"%s", {serial_device_name(drivers, port)});
        set_checkable(list, row, gps::isPortEnabled(port, drivers));
    }
    // The columns are sized once the texts are in, as their widths depend on them.
    ui::list_size_columns(list);
}

// The item parameter is the index into `types`, so the second protocol carries 1. `types` must be
// the vector kept in GpsState, because apply looks the index up there.
void fill_protocols(QTreeWidget& list, const std::vector<const gps::ProtocolType*>& types) {
    ui::list_insert_column(list, 0, k_protocol_column);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const int row =
            ui::list_insert_item(list, static_cast<int>(i), static_cast<std::intptr_t>(i), u"%s",
                                 {types[i]->displayName()});
        set_checkable(list, row, gps::protocol_enabled(*types[i]));
    }
    ui::list_size_columns(list);
}

// These switches are stored when OK is pressed in this dialog and do not wait for the page's
// apply, so opening it does not mark the page as changed. Other commands write nothing.
void show_advanced(QWidget* owner) {
    ui::DialogProcedure procedure;
    procedure.init = [](ui::Dialog& dialog) {
        ui::init_dialog(dialog, true, true, false);
        ui::fit_dialog_width(dialog, dialog.template_id());
        if (auto* log = dialog.item_as<QCheckBox>(ids::k_log_ports)) {
            log->setChecked(settings::get_bool(u"LogCOMPorts", false));
        }
        if (auto* talkers = dialog.item_as<QCheckBox>(ids::k_all_talkers)) {
            talkers->setChecked(gps::accept_all_talkers());
        }
        if (auto* track = dialog.item_as<QCheckBox>(ids::k_record_track)) {
            track->setChecked(gps::record_track_setting());
        }
    };
    procedure.command = [](ui::Dialog& dialog, std::uint16_t id, ui::ItemNotice) {
        if (id == ui::k_command_ok) {
            const auto* log = dialog.item_as<QCheckBox>(ids::k_log_ports);
            settings::set_bool(u"LogCOMPorts", log != nullptr && log->isChecked());
            // The readers follow at their next sentence.
            if (const auto* talkers = dialog.item_as<QCheckBox>(ids::k_all_talkers)) {
                gps::set_accept_all_talkers(talkers->isChecked());
            }
            // The next fix starts the track; off closes its file at once.
            if (const auto* track = dialog.item_as<QCheckBox>(ids::k_record_track)) {
                gps::set_record_track(track->isChecked());
            }
        }
        return false;
    };
    ui::run_dialog(ids::k_advanced, owner, std::move(procedure));
}

// Shared by the page's init, command and apply functions. Each holds the shared_ptr, so the state
// lives as long as any of them does.
struct GpsState {
    // Null until init has run. Apply takes null to mean that the page was never shown and leaves
    // the settings alone.
    ui::Dialog* dialog = nullptr;
    std::vector<const gps::ProtocolType*> protocols;
    // The number bound to gpsd: the stored one, or the one chosen when the
    // box was ticked (kept when it is unticked again, for a second tick).
    int gpsd_port = 0;
};

// k_local_gpsd has to be an address that parse_gpsd_address accepts, as the result is used without
// a test.
std::u16string local_gpsd_name() {
    return platform::from_utf8(platform::parse_gpsd_address(gps::k_local_gpsd)->device_name());
}

// Searches by the stored port number. Gives -1 for a number without a row, such as 0 or one above
// gps::k_max_readers.
int port_row(const QTreeWidget& list, int port) {
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        if (ui::list_item_parameter(list, row) == port) {
            return row;
        }
    }
    return -1;
}

// The port list shows the number bound to gpsd as that device while the box
// is ticked.
void show_gpsd_row(QTreeWidget& list, const OptionsLinks& links, int port, bool bound) {
    // Port 0, meaning nothing has been bound yet, has no row either, so the list then stays as it
    // is.
    const int row = port_row(list, port);
    if (row < 0) {
        return;
    }
    const std::u16string gpsd = local_gpsd_name();
    // Read afresh, so that unticking brings back the driver's own name for the port. If the key
    // still gives the gpsd name, the row shows "-" instead; ticked, the row shows the gpsd name
    // whatever the key says.
    const std::u16string device = serial_device_name(serial_drivers(links), port);
    // Unticked, the driver keys may still show this run's binding.
    const std::u16string shown = bound ? gpsd : device == gpsd ? std::u16string(u"-") : device;
    ui::list_set_item_text(list, row, 1, u"%s", {shown});
    ui::list_size_columns(list);
}

// Changes only the dialog and the state; the binding itself is made in apply. The first tick picks
// a free port number, and later ticks use the same one again.
void on_gpsd_toggled(ui::Dialog& dialog, GpsState& state, const OptionsLinks& links) {
    auto* box = dialog.item_as<QCheckBox>(ids::k_use_gpsd);
    auto* ports = dialog.item_as<QTreeWidget>(ids::k_ports);
    if (box == nullptr || ports == nullptr) {
        return;
    }
    if (box->isChecked() && state.gpsd_port == 0) {
        state.gpsd_port = platform::first_free_com();
        // 0 means that no number is free. The box is unticked before the message appears, so box
        // and state agree again: no port, no tick.
        if (state.gpsd_port == 0) {
            box->setChecked(false);
            messages::show_error(&dialog, ids::k_no_free_port_for_gpsd);
            return;
        }
    }
    show_gpsd_row(*ports, links, state.gpsd_port, box->isChecked());
    // Ticking the box is asking for that port to be searched.
    if (box->isChecked()) {
        // Unticking the gpsd box later does not take this tick away; the port then stays chosen
        // for the search.
        set_checkable(*ports, port_row(*ports, state.gpsd_port), true);
    }
}

}  // namespace

// Init fills the controls from the settings, command marks the options as changed, and apply
// writes the controls back. The functions meet only in the shared GpsState, as apply is given no
// dialog of its own.
OptionsPage make_gps_page(const Context& context) {
    auto state = std::make_shared<GpsState>();
    OptionsPage page;
    page.page.template_id = ids::k_gps_page;
    page.page.procedure.init = [context, state](ui::Dialog& dialog) {
        init_page(dialog);
        state->dialog = &dialog;
        // Has to come before fill_protocols, which numbers its rows by this vector.
        state->protocols = protocols_by_key();
        if (auto* ports = dialog.item_as<QTreeWidget>(ids::k_ports)) {
            fill_ports(*ports, context->links);
        }
        if (auto* protocols = dialog.item_as<QTreeWidget>(ids::k_protocols)) {
            fill_protocols(*protocols, state->protocols);
        }
        state->gpsd_port = gps::gpsd_port();
        if (auto* gpsd = dialog.item_as<QCheckBox>(ids::k_use_gpsd)) {
            gpsd->setChecked(state->gpsd_port != 0);
        }
        // Runs after fill_ports, since the row must exist before its device text can be replaced
        // with the gpsd name.
        if (auto* ports = dialog.item_as<QTreeWidget>(ids::k_ports); ports && state->gpsd_port) {
            show_gpsd_row(*ports, context->links, state->gpsd_port, true);
        }
    };
    page.page.procedure.command = [context, state](ui::Dialog& dialog, std::uint16_t id,
                                                   ui::ItemNotice notice) {
        if ((id == ids::k_ports || id == ids::k_protocols) && notice == ui::ItemNotice::changed) {
            context->mark_changed();
            return true;
        }
        if (id == ids::k_use_gpsd && notice == ui::ItemNotice::clicked) {
            on_gpsd_toggled(dialog, *state, context->links);
            context->mark_changed();
            return true;
        }
        if (id == ids::k_advanced_button && notice == ui::ItemNotice::clicked) {
            show_advanced(&dialog);
            return true;
        }
        return false;
    };
    // Reads the controls of the dialog that init remembered, so that dialog must still exist when
    // this runs.
    page.apply = [state] {
        const ui::Dialog* dialog = state->dialog;
        if (dialog == nullptr) {
            return;
        }
        if (const auto* ports = dialog->item_as<QTreeWidget>(ids::k_ports)) {
            for (int row = 0; row < ports->topLevelItemCount(); ++row) {
                // The setting's name comes from the stored number: the row with parameter 3 writes
                // Enable_COM3. A row without a parameter is passed over.
                if (const auto port = ui::list_item_parameter(*ports, row)) {
                    settings::set_bool(platform::format(u"Enable_COM%d", static_cast<int>(*port)),
                                       is_checked(*ports, row));
                }
            }
        }
        if (const auto* protocols = dialog->item_as<QTreeWidget>(ids::k_protocols)) {
            for (int row = 0; row < protocols->topLevelItemCount(); ++row) {
                const auto index = ui::list_item_parameter(*protocols, row);
                // Only an index that lies inside the vector may be used below; other rows are
                // skipped and their settings stay untouched.
                if (!index || *index < 0 ||
                    static_cast<std::size_t>(*index) >= state->protocols.size()) {
                    continue;
                }
                const gps::ProtocolType& type = *state->protocols[static_cast<std::size_t>(*index)];
                settings::set_bool(platform::format(u"Enable_Protocol_%s", type.key),
                                   is_checked(*protocols, row));
            }
        }
        // Last: a new binding restarts a running search, which then reads the
        // switches written above.
        if (const auto* gpsd = dialog->item_as<QCheckBox>(ids::k_use_gpsd)) {
            // 0 removes the binding. The box decides and not state->gpsd_port, because that number
            // is kept after unticking.
            gps::set_gpsd_port(gpsd->isChecked() ? state->gpsd_port : 0);
        }
    };
    return page;
}

}  // namespace tarvo::options::detail
