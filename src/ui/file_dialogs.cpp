#include "ui/file_dialogs.h"

#include <QFileInfo>

#include "platform/resources/strings.h"
#include "settings/settings.h"

namespace tarvo::ui {
namespace {

enum class Purpose { open, save };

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

QString first_existing_folder(const QString& path) {
    QFileInfo info(path);
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        folder = QFileInfo(folder).absolutePath();
    }
    return folder;
}

// Runs the dialog and returns the one-based filter index chosen, 0 on cancel.
std::uint32_t run_file_dialog(QWidget* owner, Purpose purpose, std::u16string_view filter_setting,
                              const FileFilterList& filters, std::u16string& file_name) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, purpose == Purpose::open);
    dialog.setAcceptMode(purpose == Purpose::open ? QFileDialog::AcceptOpen
                                                  : QFileDialog::AcceptSave);
    dialog.setFileMode(purpose == Purpose::open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList name_filters = qt_name_filters(filters);
    dialog.setNameFilters(name_filters);

    const FileDialogStart start =
        file_dialog_start(filters, settings::get_dword(filter_setting, 0));
    // An index beyond the list starts on the first type, with no extension.
    if (start.filter_index >= 1 && start.filter_index <= name_filters.size()) {
        dialog.selectNameFilter(name_filters[start.filter_index - 1]);
    }
    dialog.setDefaultSuffix(qt_suffix(start.default_extension));
    QObject::connect(&dialog, &QFileDialog::filterSelected,
                     [&dialog, &name_filters, &filters](const QString& chosen) {
                         const auto index =
                             static_cast<std::uint32_t>(name_filters.indexOf(chosen) + 1);
                         if (const auto extension = extension_for_filter(filters, index)) {
                             dialog.setDefaultSuffix(qt_suffix(*extension));
                         }
                     });
    // Chosen before exec(): a visible dialog whose name field has the focus
    // ignores a later selection.
    if (!file_name.empty()) {
        const QString start_name = QString::fromStdU16String(file_name);
        dialog.setDirectory(first_existing_folder(start_name));
        dialog.selectFile(start_name);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return 0;
    }
    const std::u16string chosen = dialog.selectedFiles().front().toStdU16String();
    // A path that does not fit the caller's buffer would name another file.
    if (chosen.size() >= k_path_capacity) {
        return 0;
    }
    file_name = chosen;
    const qsizetype filter = name_filters.indexOf(dialog.selectedNameFilter());
    return static_cast<std::uint32_t>(filter < 0 ? 1 : filter + 1);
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
    const std::uint32_t index =
        run_file_dialog(owner, Purpose::open, filter_setting, filters, file_name);
    if (index == 0) {
        return false;
    }
    settings::set_dword(filter_setting, index - 1);
    return true;
}

int choose_save_file(QWidget* owner, std::u16string_view filter_setting,
                     const FileFilterList& filters, std::u16string& file_name) {
    const std::uint32_t index =
        run_file_dialog(owner, Purpose::save, filter_setting, filters, file_name);
    if (index == 0) {
        return -1;
    }
    settings::set_dword(filter_setting, index - 1);
    return static_cast<int>(index - 1);
}

}  // namespace tarvo::ui
