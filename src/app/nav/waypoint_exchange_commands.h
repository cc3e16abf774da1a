#pragma once

// "Импорт..." and "Экспорт..." of the waypoint list: waypoints read from a
// MapSource file into the store, and the store written into a new one. The
// file type chosen last is remembered in "WptExportFormat", shared by both
// dialogs although their lists differ.

#include <QWidget>
#include <string_view>

#include "nav/waypoint_store.h"
#include "ui/file_filter_list.h"

namespace tarvo::nav {

// Asks for a file and reads it by its content, whatever filter was chosen.
// True when the file was recognised and read (even with no waypoint): the
// caller then saves the store and shows it again. Shows the count read, or
// what went wrong.
bool import_waypoints(QWidget* owner, WaypointStore& store);

// Asks for a file and writes every waypoint into it in the format of the
// chosen filter, whatever the name's extension.
void export_waypoints(QWidget* owner, const WaypointStore& store);

// The two commands after their dialogs.
bool import_waypoints_from(QWidget* owner, WaypointStore& store, std::u16string_view path);
void export_waypoints_to(QWidget* owner, const WaypointStore& store, std::u16string_view path,
                         int format_index);

// The dialogs' file-type lists: all formats first for the import, then one
// entry per format, .mps before .gdb.
ui::FileFilterList import_filters();
ui::FileFilterList export_filters();

inline constexpr char16_t k_format_setting[] = u"WptExportFormat";

}  // namespace tarvo::nav
