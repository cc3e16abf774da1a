/*
 * Turns the linked list of map formats into dialog filters, then runs one open attempt in which
 * the chooser supplies a path and the page loads it and redraws.
 */
#include "map/page/open_map_command.h"

#include <vector>

#include "map/map_format.h"
#include "map/page/map_pane.h"
#include "ui/file_dialogs.h"
#include "ui/wait_cursor.h"

namespace tarvo::map {

ui::FileFilterList map_file_filters() {
    std::vector<ui::FileFormatInfo> formats;
    for (const MapFormat* f = first_map_format(); f != nullptr; f = f->next) {
        ui::FileFormatInfo info;
        info.name_id = f->name_text;
        info.pattern = f->filter ? std::u16string(f->filter) : std::u16string();
        if (f->extension != nullptr) {
            info.default_extension = std::u16string(f->extension);
        }
        info.hidden = f->hidden;
        formats.push_back(std::move(info));
    }
    return ui::FileFilterList(formats, ui::AllFormatsEntry::yes);
}

MapFileChooser open_dialog_chooser(QWidget* owner) {
    // The owner is captured as a bare pointer, so it must outlive the chooser.
    return [owner](std::u16string& file_name) {
        return ui::choose_open_file(owner, u"MapFormat", map_file_filters(), file_name);
    };
}

bool open_map_command(MapPane& page, const MapFileChooser& choose) {
    std::u16string file_name;
    if (!choose(file_name) || file_name.empty()) {
        return false;
    }
    // Created after the dialog closes, and held until the map is drawn.
    const ui::WaitCursor wait;
    const bool opened = page.open_map_on_page(file_name, false);
    // Drawn after a failed open too; only the result tells the caller.
    page.render_map_image();
    return opened;
}

}  // namespace tarvo::map
