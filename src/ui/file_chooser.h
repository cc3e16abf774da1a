#pragma once

// The file and folder choosers of a device screen. The desktop's file dialog
// is wider and taller than the screen and wants a keyboard and a mouse; these
// cover the screen like the program's other dialogs (the title strip with the
// caption and the Done button "ok") and work with the stylus alone:
//
// - open and save: the folder's files of the chosen type in one list under
//   the folder's name and an "up" button; a tap on a folder goes into it, a
//   tap on a file takes its name, a double tap on a file chooses it. The save
//   chooser has a name field, and both have the type list at the bottom.
// - folder: the folder tree; a tap on a folder's arrow opens it, a tap on
//   its name selects it, a double tap chooses it.
//
// "ok" chooses; "Отмена" (or Escape) leaves without a choice.

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "ui/dialog_screen.h"
#include "ui/title_bar.h"

class QAbstractItemView;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QToolButton;
class QTreeView;

namespace tarvo::ui {

class FileChooser final : public QDialog {
  public:
    enum class Purpose { open, save, folder };

    FileChooser(QWidget* owner, Purpose purpose, const DialogScreen& screen = dialog_screen());
    ~FileChooser() override;

    Purpose purpose() const { return purpose_; }

    // The file types in QFileDialog's form ("Text (*.txt *.log)").
    void set_name_filters(const QStringList& filters);
    // Zero-based; an index beyond the list leaves the first type.
    void select_name_filter(int index);
    int selected_name_filter() const;
    // Called with the zero-based index of every type the user picks.
    void on_filter_selected(std::function<void(int index)> selected);

    // The extension a saved name without one gets (without the dot).
    void set_default_suffix(const QString& suffix) { default_suffix_ = suffix; }
    QString default_suffix() const { return default_suffix_; }

    // A file or folder to start at; a name that does not exist yet starts
    // the save chooser in its folder with that name.
    void start_at(const QString& path);
    QString folder() const { return folder_; }
    void go_to_folder(const QString& folder);

    // The chosen file or folder after "ok".
    QString chosen_path() const { return chosen_; }

    // Pieces, for tests and the picture tool.
    QAbstractItemView* view() const;
    QLineEdit* name_edit() const { return name_; }
    QComboBox* type_list() const { return types_; }
    QToolButton* done_button() const { return title_.done; }
    QPushButton* cancel_button() const { return cancel_; }
    QToolButton* up_button() const { return up_; }
    QFileSystemModel* model() const { return model_; }

    // "ok": chooses what is selected or named, or goes into a selected folder.
    void accept() override;

  protected:
    // Enter (the device's Action button) is "ok".
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build_list();
    void build_tree();
    void apply_filter();
    void file_tapped(const QModelIndex& index);
    void file_double_tapped(const QModelIndex& index);
    void folder_double_tapped(const QModelIndex& index);
    bool choose_file(const QString& path);
    void show_folder_name();

    Purpose purpose_;
    DialogScreen screen_;
    QPointer<QWidget> owner_;
    TitleBar title_;
    QWidget* body_ = nullptr;
    QToolButton* up_ = nullptr;
    QLabel* folder_label_ = nullptr;
    QListView* list_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* types_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QStringList filters_;
    std::function<void(int)> filter_selected_;
    QString default_suffix_;
    QString folder_;
    QString chosen_;
    // A double tap whose first tap went into a folder lands in the new one:
    // it must not choose the file that happens to lie under the stylus there.
    QElapsedTimer entered_folder_;
    // The folder tree stops following its start folder once the user taps.
    bool user_took_over_ = false;
    bool going_to_folder_ = false;
};

// The start folder of a chooser: the nearest folder that exists on the way up
// from `path` (the user's home when none does).
QString first_existing_folder(const QString& path);

// The patterns of a filter in QFileDialog's form: "Text (*.txt *.log)" gives
// "*.txt" and "*.log"; a filter without parentheses is a list of patterns.
QStringList filter_patterns(const QString& filter);

// Runs a chooser modally over `owner` and answers the chosen folder, or an
// empty text when the user left without one.
QString choose_folder(QWidget* owner, const QString& start = {});

}  // namespace tarvo::ui
