#pragma once

// The File menu's "Открыть карту...": the open dialog over the map formats,
// starting on the remembered type ("MapFormat"), then the chosen file is
// opened on the map page and drawn.

#include <QWidget>
#include <functional>
#include <string>

#include "ui/file_filter_list.h"

namespace tarvo::map {

class MapPane;

// The open dialog's list: all formats first, then each shown format.
ui::FileFilterList map_file_filters();

// Asks for a file (true on OK, the path in `file_name`).
using MapFileChooser = std::function<bool(std::u16string& file_name)>;
MapFileChooser open_dialog_chooser(QWidget* owner);

// True when a map was chosen and opened.
bool open_map_command(MapPane& page, const MapFileChooser& choose);

}  // namespace tarvo::map
