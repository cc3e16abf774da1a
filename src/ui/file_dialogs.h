#pragma once

// The open and save dialogs over a file-type list, as file choosers that fit
// the device screen (ui/file_chooser.h). The chosen type is
// remembered in a number setting (zero-based); the dialog starts on it, and
// the default extension follows the type the user picks, so a name typed
// without an extension gets the one of the chosen type.

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/file_filter_list.h"

namespace tarvo::ui {

inline constexpr std::size_t k_path_capacity = 260;

// `file_name` holds the name to start with and receives the chosen path.
// True on OK; the remembered type is written only then.
bool choose_open_file(QWidget* owner, std::u16string_view filter_setting,
                      const FileFilterList& filters, std::u16string& file_name);

// The zero-based index of the chosen type on OK, -1 on cancel.
// An empty `filter_setting` (either dialog) remembers no type: the dialog
// starts on the first.
int choose_save_file(QWidget* owner, std::u16string_view filter_setting,
                     const FileFilterList& filters, std::u16string& file_name);

// The dialog's name filters: one per entry, "<text>" with the patterns
// separated by spaces inside the parentheses, as QFileDialog reads them.
QStringList qt_name_filters(const FileFilterList& filters);

}  // namespace tarvo::ui
