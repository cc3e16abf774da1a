/*
 * Moves waypoints between the store and files of the formats that the exchange tables list. Each
 * command has a part that asks for a path and a part that does the work and reports failures, so
 * the second can run without a file dialog. Import picks its reader from the file's content, while
 * export picks its writer from the index of the chosen filter.
 */
#include "app/nav/waypoint_exchange_commands.h"

#include <string>
#include <vector>

#include "exchange/waypoint_exchange.h"
#include "platform/file.h"
#include "platform/file_mapping.h"
#include "ui/file_dialogs.h"
#include "ui/messages/file_errors.h"
#include "ui/messages/message_box.h"
#include "ui/wait_cursor.h"

namespace tarvo::nav {
namespace {

constexpr std::uint32_t k_text_unknown_format = 2129;
constexpr std::uint32_t k_text_imported = 2140;

// Keeps the order of the formats. The export list has no entry for all formats, so its filter
// index is also the index into exporters(): filter 1 is written by exporters()[1]. Reordering or
// skipping entries here would make the export use the wrong writer.
ui::FileFilterList filters_of(const std::vector<exchange::ExchangeFormat>& formats,
                              ui::AllFormatsEntry all) {
    std::vector<ui::FileFormatInfo> infos;
    for (const exchange::ExchangeFormat& f : formats) {
        infos.push_back(
            {f.name_text_id, std::u16string(f.pattern), std::u16string(f.extension), false});
    }
    return ui::FileFilterList(infos, all);
}

}  // namespace

ui::FileFilterList import_filters() {
    return filters_of(exchange::importers(), ui::AllFormatsEntry::yes);
}

ui::FileFilterList export_filters() {
    return filters_of(exchange::exporters(), ui::AllFormatsEntry::no);
}

bool import_waypoints(QWidget* owner, WaypointStore& store) {
    std::u16string path;
    if (!ui::choose_open_file(owner, k_format_setting, import_filters(), path)) {
        return false;
    }
    return import_waypoints_from(owner, store, path);
}

bool import_waypoints_from(QWidget* owner, WaypointStore& store, std::u16string_view path) {
    // Opened first on its own, so that a file that cannot be opened and one
    // that cannot be read are told apart.
    platform::File file = platform::File::open(path, platform::File::Mode::read_only);
    if (!file.is_open()) {
        messages::report_open_error(owner, path, file.error());
        return false;
    }
    const platform::FileMapping mapping = platform::FileMapping::open(path);
    if (!mapping.is_open()) {
        messages::report_read_error(owner, path, mapping.error());
        return false;
    }
    // The format is judged by the mapped bytes alone; the extension and the chosen filter play no
    // part.
    const exchange::ExchangeFormat* format = exchange::detect_format(mapping.view());
    if (format == nullptr) {
        messages::show_error(owner, k_text_unknown_format);
        return false;
    }
    int count = 0;
    {
        // The inner block ends the wait cursor before the message box with the count appears. The
        // mapping is declared outside it, because the reader works on a view of the mapped bytes.
        const ui::WaitCursor wait;
        format->create_reader(mapping.view())->read(store, count);
    }
    messages::show_info(owner, k_text_imported, count);
    return true;
}

void export_waypoints(QWidget* owner, const WaypointStore& store) {
    std::u16string path;
    const int index = ui::choose_save_file(owner, k_format_setting, export_filters(), path);
    // A negative index means that no file was chosen, so nothing is written or reported.
    if (index < 0) {
        return;
    }
    export_waypoints_to(owner, store, path, index);
}

void export_waypoints_to(QWidget* owner, const WaypointStore& store, std::u16string_view path,
                         int format_index) {
    const std::vector<exchange::ExchangeFormat>& formats = exchange::exporters();
    if (format_index < 0 || static_cast<std::size_t>(format_index) >= formats.size()) {
        return;
    }
    // Written beside the target and put in place only when complete: a cut
    // short export (a full card, say) must never pass for a whole one.
    platform::ReplacingFile file = platform::ReplacingFile::create(path);
    if (!file.is_open()) {
        messages::report_write_error(owner, path, file.error());
        return;
    }
    bool written = false;
    {
        const ui::WaitCursor wait;
        // The order matters: commit() runs only after write() has succeeded, so a failed write
        // never replaces the target.
        written = formats[static_cast<std::size_t>(format_index)].create_writer()->write(
                      store, file.file()) &&
                  file.commit();
    }
    if (!written) {
        // The error is fetched before abandon(), so that the clean-up cannot change what the user
        // is told.
        const int error = file.error();
        file.abandon();
        messages::report_write_error(owner, path, error);
    }
}

}  // namespace tarvo::nav
