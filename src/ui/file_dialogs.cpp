/*
 * Connects a file-type list and a remembered number setting to a modal FileChooser. Both public
 * calls share one path: run the chooser, copy its path into the caller's string, then store the
 * picked type. Type numbers change base on the way: the setting and the chooser count from zero,
 * run_file_dialog answers from one so that 0 can mean cancel. After a cancel neither the caller's
 * file name nor the setting has changed.
 */
#include "ui/file_dialogs.h"

#include "platform/resources/strings.h"
#include "settings/settings.h"
#include "ui/file_chooser.h"
#include "ui/navigation_title.h"

namespace tarvo::ui {
namespace {

// Strips all leading dots, since the chooser takes its suffix without one: ".trv" and "trv" both
// give "trv". No extension gives an empty suffix.
QString qt_suffix(const std::optional<std::u16string>& extension) {
    if (!extension) {
        return {};
    }
    QString suffix = QString::fromStdU16String(*extension);
    while (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    return suffix;
}

// Runs the chooser and returns the one-based filter index chosen, 0 on cancel.
std::uint32_t run_file_dialog(QWidget* owner, FileChooser::Purpose purpose,
                              std::u16string_view filter_setting, const FileFilterList& filters,
                              std::u16string& file_name) {
    FileChooser dialog(owner, purpose);
    const QStringList name_filters = qt_name_filters(filters);
    dialog.set_name_filters(name_filters);

    const std::uint32_t stored =
        filter_setting.empty() ? 0 : settings::get_dword(filter_setting, 0);
    // A stored 2 becomes filter index 3 here and goes to the chooser as 2 again. A stored
    // 0xFFFFFFFF wraps to 0, which is why the lower bound is tested too.
    const FileDialogStart start = file_dialog_start(filters, stored);
    // An index beyond the list starts on the first type, with no extension.
    if (start.filter_index >= 1 && start.filter_index <= name_filters.size()) {
        dialog.select_name_filter(static_cast<int>(start.filter_index - 1));
    }
    dialog.set_default_suffix(qt_suffix(start.default_extension));
    dialog.on_filter_selected([&dialog, &filters](int chosen) {
        const auto index = static_cast<std::uint32_t>(chosen + 1);
        // The outer optional says whether the index is in the list. The inner one may still be
        // empty, as for the all-formats entry, and then the suffix is cleared.
        if (const auto extension = extension_for_filter(filters, index)) {
            dialog.set_default_suffix(qt_suffix(*extension));
        }
    });
    if (!file_name.empty()) {
        dialog.start_at(QString::fromStdU16String(file_name));
    }
    const int result = dialog.exec();
    restore_navigation_title(owner);
    if (result != QDialog::Accepted || dialog.chosen_path().isEmpty()) {
        return 0;
    }
    // The limit keeps room for an ending zero, so at most 259 UTF-16 units pass. A longer path
    // ends like a cancel.
    const std::u16string chosen = dialog.chosen_path().toStdU16String();
    // A path that does not fit the caller's buffer would name another file.
    if (chosen.size() >= k_path_capacity) {
        return 0;
    }
    file_name = chosen;
    const int filter = dialog.selected_name_filter();
    // With no type selected (-1) the answer is 1, the first type, because 0 would read as a
    // cancel.
    return static_cast<std::uint32_t>(filter < 0 ? 1 : filter + 1);
}

// The zero-based index of the chosen type on OK, remembered then; -1 on
// cancel.
int choose_file(QWidget* owner, FileChooser::Purpose purpose, std::u16string_view filter_setting,
                const FileFilterList& filters, std::u16string& file_name) {
    const std::uint32_t index = run_file_dialog(owner, purpose, filter_setting, filters, file_name);
    if (index == 0) {
        return -1;
    }
    if (!filter_setting.empty()) {
        settings::set_dword(filter_setting, index - 1);
    }
    return static_cast<int>(index - 1);
}

}  // namespace

QStringList qt_name_filters(const FileFilterList& filters) {
    QStringList list;
    for (const FileFilterEntry& entry : filters.entries()) {
        QString text = QString::fromStdU16String(entry.text);
        QString pattern = QString::fromStdU16String(entry.pattern);
        const QString shown = QStringLiteral("(") + pattern + QStringLiteral(")");
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString read = QStringLiteral("(") + pattern + QStringLiteral(")");
        // Only the pattern at the end is replaced, so a semicolon in the name survives: "Text
        // (*.txt;*.log)" becomes "Text (*.txt *.log)".
        if (text.endsWith(shown)) {
            text.chop(shown.size());
            text += read;
        } else {
            text += QStringLiteral(" ") + read;
        }
        list.push_back(text);
    }
    return list;
}

bool choose_open_file(QWidget* owner, std::u16string_view filter_setting,
                      const FileFilterList& filters, std::u16string& file_name) {
    return choose_file(owner, FileChooser::Purpose::open, filter_setting, filters, file_name) >= 0;
}

int choose_save_file(QWidget* owner, std::u16string_view filter_setting,
                     const FileFilterList& filters, std::u16string& file_name) {
    return choose_file(owner, FileChooser::Purpose::save, filter_setting, filters, file_name);
}

}  // namespace tarvo::ui
