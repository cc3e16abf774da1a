/*
 * Lets the user pick a file to open, a path to save to or a folder, in a screen-sized window with
 * its own title bar. The purpose given at construction decides whether a list or a tree is built,
 * and later code tests tree_, name_ and types_ for null to tell the modes apart. All moves to
 * another folder go through go_to_folder, which keeps folder_ and the view together. Done, Enter
 * and double taps end in accept or choose_file, which store chosen_ before the dialog closes.
 */
#include "ui/file_chooser.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/format.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"
#include "ui/navigation_title.h"
#include "ui/owner_placement.h"
#include "ui/scaled_style.h"

namespace tarvo::ui {
namespace {

constexpr std::uint32_t k_text_open_caption = 2280;
constexpr std::uint32_t k_text_save_caption = 2281;
constexpr std::uint32_t k_text_folder_caption = 2282;
constexpr std::uint32_t k_text_name = 2283;
constexpr std::uint32_t k_text_type = 2284;
constexpr std::uint32_t k_text_cancel = 2285;
constexpr std::uint32_t k_text_replace = 2286;

QString text(std::uint32_t id) {
    return QString::fromStdU16String(platform::load_string(id));
}

std::uint32_t caption_of(FileChooser::Purpose purpose) {
    switch (purpose) {
        case FileChooser::Purpose::open:
            return k_text_open_caption;
        case FileChooser::Purpose::save:
            return k_text_save_caption;
        case FileChooser::Purpose::folder:
            break;
    }
    return k_text_folder_caption;
}

// A row of a stylus list: a line of text with room above and below.
void make_stylus_view(QAbstractItemView* view, const DialogScreen& screen) {
    view->setIconSize(QSize(16 * screen.scale_x, 16 * screen.scale_y));
    // Without sideways scrolling a long name has to be shortened; cutting its middle keeps the
    // beginning and the extension readable.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setTextElideMode(Qt::ElideMiddle);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
}

// The folders in bold: without an icon theme (a bare X server) the icons
// that tell them from files may be missing.
class ChooserModel final : public QFileSystemModel {
  public:
    using QFileSystemModel::QFileSystemModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::FontRole && isDir(index)) {
            // When the base model gives no font, this becomes a default QFont with just the weight
            // set, and the view's own font supplies the rest.
            QFont bold = QFileSystemModel::data(index, role).value<QFont>();
            bold.setBold(true);
            return bold;
        }
        return QFileSystemModel::data(index, role);
    }
};

}  // namespace

QString first_existing_folder(const QString& path) {
    if (path.isEmpty()) {
        return QDir::homePath();
    }
    QFileInfo info(path);
    // A path that is not a folder starts the search at its parent. For /a/b/c.txt with only /a
    // present, the loop tries /a/b and then settles on /a.
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        // The parent of the root is the root itself, so this ends a climb that found nothing.
        if (up == folder) {
            return QDir::homePath();
        }
        folder = up;
    }
    return QDir::cleanPath(folder);
}

QStringList filter_patterns(const QString& filter) {
    // Matches the last pair of parentheses, and only at the end of the text: "Maps (old)
    // (*.map;*.img)" gives *.map and *.img. A filter without such a pair is split as a whole, and
    // an empty pair gives an empty list.
    static const QRegularExpression in_parentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = in_parentheses.match(filter);
    const QString patterns = match.hasMatch() ? match.captured(1) : filter;
    return patterns.split(QRegularExpression(QStringLiteral("[ ;]+")), Qt::SkipEmptyParts);
}

FileChooser::FileChooser(QWidget* owner, Purpose purpose, const DialogScreen& screen)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      purpose_(purpose),
      screen_(screen),
      owner_(owner ? owner->window() : nullptr) {
    setFont(dialog_font({}, screen_));
    setAutoFillBackground(true);
    title_ = make_title_bar(this, screen_);
    title_.caption->setText(text(caption_of(purpose_)));
    setWindowTitle(title_.caption->text());
    title_.done->show();
    connect(title_.done, &QToolButton::clicked, this, [this] { accept(); });

    model_ = new ChooserModel(this);
    // Keeps the views from renaming, moving or deleting files through the model.
    model_->setReadOnly(true);
    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(4 * screen_.scale_x, 2 * screen_.scale_y, 4 * screen_.scale_x,
                               4 * screen_.scale_y);
    layout->setSpacing(3 * screen_.scale_y);
    // Both builders use model_ and cast the layout of body_ to QVBoxLayout, so these must exist by
    // now.
    if (purpose_ == Purpose::folder) {
        build_tree();
    } else {
        build_list();
    }

    cancel_ = new QPushButton(text(k_text_cancel), body_);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // An auto-default button would take Enter while it has the focus and cancel, instead of
    // letting the key reach keyPressEvent and accept.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    apply_scaled_style(this, screen_.scale_x);
    resize(screen_.width, screen_.height);
    // Needs the list or tree built above. A caller may call start_at again before showing the
    // chooser.
    start_at(QDir::homePath());
}

FileChooser::~FileChooser() = default;

void FileChooser::build_list() {
    auto* layout = static_cast<QVBoxLayout*>(body_->layout());
    // AllDirs exempts folders from the name filters, so the user can still walk through folders
    // whose names match no pattern.
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // Files that do not match are hidden, not greyed out.
    model_->setNameFilterDisables(false);

    auto* folder_row = new QHBoxLayout;
    up_ = new QToolButton(body_);
    up_->setObjectName(QStringLiteral("upButton"));
    up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up_->setIconSize(QSize(16 * screen_.scale_x, 16 * screen_.scale_y));
    up_->setAutoRaise(true);
    connect(up_, &QToolButton::clicked, this,
            [this] { go_to_folder(QFileInfo(folder_).absolutePath()); });
    folder_label_ = new QLabel(body_);
    folder_label_->setTextFormat(Qt::PlainText);
    // The label asks for no width of its own, so a deep path cannot widen the window;
    // show_folder_name shortens the text to the space it gets.
    folder_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    folder_row->addWidget(up_);
    folder_row->addWidget(folder_label_, 1);
    layout->addLayout(folder_row);

    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("fileList"));
    list_->setModel(model_);
    model_->sort(0, Qt::AscendingOrder);
    list_->setUniformItemSizes(true);
    list_->setSpacing(1 * screen_.scale_y);
    make_stylus_view(list_, screen_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) { file_tapped(i); });
    connect(list_, &QListView::doubleClicked, this,
            [this](const QModelIndex& i) { file_double_tapped(i); });
    layout->addWidget(list_, 1);

    const auto labelled_row = [&](std::uint32_t label_id, QWidget* field) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(text(label_id), body_);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field, 1);
        layout->addLayout(row);
    };
    if (purpose_ == Purpose::save) {
        name_ = new QLineEdit(body_);
        name_->setObjectName(QStringLiteral("fileNameEdit"));
        labelled_row(k_text_name, name_);
    }
    types_ = new QComboBox(body_);
    types_->setObjectName(QStringLiteral("fileTypeCombo"));
    // The box is sized for eight characters and an icon, not for its longest filter, which could
    // be wider than the screen.
    types_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    types_->setMinimumContentsLength(8);
    // This signal comes from a choice by the user, not from setCurrentIndex. So select_name_filter
    // applies the filter itself, and the callback hears of user choices alone.
    connect(types_, &QComboBox::activated, this, [this](int index) {
        apply_filter();
        if (filter_selected_) {
            filter_selected_(index);
        }
    });
    labelled_row(k_text_type, types_);
}

void FileChooser::build_tree() {
    auto* layout = static_cast<QVBoxLayout*>(body_->layout());
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The tree shows the whole file system from one fixed root, so go_to_folder opens branches
    // here where the list changes its root.
    model_->setRootPath(QStringLiteral("/"));
    tree_ = new QTreeView(body_);
    tree_->setObjectName(QStringLiteral("folderTree"));
    tree_->setModel(model_);
    // Only the name column is kept; size, type and date would not leave room for it.
    for (int column = 1; column < model_->columnCount(); ++column) {
        tree_->hideColumn(column);
    }
    tree_->setHeaderHidden(true);
    tree_->setSortingEnabled(true);
    tree_->sortByColumn(0, Qt::AscendingOrder);
    // Deep folders keep their names on a narrow screen.
    tree_->setIndentation(12 * screen_.scale_x);
    // A double tap chooses the folder; its arrow opens it.
    tree_->setExpandsOnDoubleClick(false);
    tree_->setRootIndex(model_->index(QStringLiteral("/")));
    make_stylus_view(tree_, screen_);
    // The folders are read and sorted in the background: the start folder
    // comes into view again as they arrive, until the user takes over.
    const auto keep_start_in_view = [this] {
        // Queued so that the scroll runs after the model's signal has been handled and the view
        // knows the new rows. The flag is tested when the call runs, so a press in between still
        // stops it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!user_took_over_) {
                    tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
                }
            },
            Qt::QueuedConnection);
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, keep_start_in_view);
    connect(model_, &QFileSystemModel::layoutChanged, this, keep_start_in_view);
    connect(tree_, &QTreeView::pressed, this, [this] { user_took_over_ = true; });
    // The tree also reports branches that go_to_folder opens, and those must not count as the
    // user's doing.
    connect(tree_, &QTreeView::expanded, this, [this] {
        if (!going_to_folder_) {
            user_took_over_ = true;
        }
    });
    connect(tree_, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& i) { folder_double_tapped(i); });
    layout->addWidget(tree_, 1);
}

QAbstractItemView* FileChooser::view() const {
    return tree_ ? static_cast<QAbstractItemView*>(tree_) : list_;
}

void FileChooser::set_name_filters(const QStringList& filters) {
    filters_ = filters;
    if (types_) {
        // Filling the emptied box makes its first entry current, so the first filter applies until
        // another is selected.
        types_->clear();
        types_->addItems(filters);
        types_->setEnabled(filters.size() > 1);
        apply_filter();
    }
}

void FileChooser::select_name_filter(int index) {
    if (types_ && index >= 0 && index < types_->count()) {
        types_->setCurrentIndex(index);
        apply_filter();
    }
}

int FileChooser::selected_name_filter() const {
    return types_ ? types_->currentIndex() : -1;
}

void FileChooser::on_filter_selected(std::function<void(int)> selected) {
    filter_selected_ = std::move(selected);
}

void FileChooser::apply_filter() {
    const int index = selected_name_filter();
    // An index of -1, from a chooser without a type box or with an empty one, clears the name
    // filters and all files are listed.
    model_->setNameFilters(index >= 0 && index < filters_.size() ? filter_patterns(filters_[index])
                                                                 : QStringList{});
}

void FileChooser::start_at(const QString& given) {
    // A bare name is proposed in the user's home.
    const QString path = given.isEmpty() || QFileInfo(given).isAbsolute()
                             ? given
                             : QDir::home().absoluteFilePath(given);
    const QString folder = first_existing_folder(path);
    // The name is proposed even when the file or its folder does not exist: with only /maps
    // present, /maps/new/a.gpx opens /maps and proposes a.gpx.
    if (name_ && !path.isEmpty() && !QFileInfo(path).isDir()) {
        name_->setText(QFileInfo(path).fileName());
    }
    go_to_folder(folder);
    // Must follow go_to_folder, which changes the list's root and clears the selection.
    if (list_ && !path.isEmpty() && QFileInfo(path).isFile()) {
        list_->setCurrentIndex(model_->index(QFileInfo(path).absoluteFilePath()));
    }
}

void FileChooser::go_to_folder(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return;
    }
    folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (tree_) {
        const QModelIndex index = model_->index(folder_);
        // The way down to the folder is open, and so is the folder itself.
        going_to_folder_ = true;
        // Goes from the folder up to the top, opening each level; the flag around the loop tells
        // the expanded handler that this is not the user.
        for (QModelIndex up = index; up.isValid(); up = up.parent()) {
            tree_->expand(up);
        }
        going_to_folder_ = false;
        // A move made by the program lets the background loading scroll to the folder again.
        user_took_over_ = false;
        tree_->setCurrentIndex(index);
        tree_->scrollTo(index);
        return;
    }
    // The model has to read the new folder before its rows can fill the list; the root index then
    // limits the list to that folder.
    model_->setRootPath(folder_);
    list_->setRootIndex(model_->index(folder_));
    // A selection left from the previous folder could otherwise be taken by accept.
    list_->clearSelection();
    up_->setEnabled(QDir(folder_) != QDir::root());
    show_folder_name();
}

void FileChooser::show_folder_name() {
    if (!folder_label_) {
        return;
    }
    // Cutting on the left keeps the innermost folder's name visible. The label may have no width
    // before it is laid out, hence the minimum of 1; the resize and show handlers call this again.
    folder_label_->setText(folder_label_->fontMetrics().elidedText(
        QDir::toNativeSeparators(folder_), Qt::ElideLeft, std::max(1, folder_label_->width())));
    folder_label_->setToolTip(folder_);
}

void FileChooser::file_tapped(const QModelIndex& index) {
    // Entering a folder puts new rows under the stylus, so the second tap of a double tap would
    // hit whatever lies there now. With an interval of 400 ms, a tap 150 ms after entering is
    // ignored. The timer is invalid until a folder has first been entered by a tap.
    if (entered_folder_.isValid() &&
        entered_folder_.elapsed() < QApplication::doubleClickInterval()) {
        return;
    }
    const QFileInfo info = model_->fileInfo(index);
    if (info.isDir()) {
        go_to_folder(info.absoluteFilePath());
        // Started after the move, so the time spent opening the folder does not use up the
        // interval.
        entered_folder_.start();
        return;
    }
    if (name_) {
        name_->setText(info.fileName());
    }
}

void FileChooser::file_double_tapped(const QModelIndex& index) {
    // The same guard as in file_tapped: the double click that follows a tap on a folder must not
    // choose a file in the new one.
    if (entered_folder_.isValid() &&
        entered_folder_.elapsed() < QApplication::doubleClickInterval()) {
        return;
    }
    const QFileInfo info = model_->fileInfo(index);
    if (!info.isFile()) {
        return;
    }
    // When saving, the name goes through accept, so the question about replacing the file is still
    // asked. When opening, the file can be chosen directly.
    if (name_) {
        name_->setText(info.fileName());
        accept();
        return;
    }
    choose_file(info.absoluteFilePath());
}

void FileChooser::folder_double_tapped(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    // accept reads the tree's current folder, so it is set first.
    tree_->setCurrentIndex(index);
    accept();
}

bool FileChooser::choose_file(const QString& path) {
    // A file to open must still exist at this moment; a file to save need not.
    if (purpose_ == Purpose::open && !QFileInfo(path).isFile()) {
        return false;
    }
    chosen_ = QDir::cleanPath(path);
    // Calls the base class, since the override would start the whole check again.
    QDialog::accept();
    return true;
}

// Decides what Done, Enter or a double tap means in each mode. Returning without QDialog::accept
// leaves the chooser open, which happens when nothing usable is chosen or when the choice was a
// folder to step into.
void FileChooser::accept() {
    if (tree_) {
        const QModelIndex current = tree_->currentIndex();
        const QString path = current.isValid() ? model_->filePath(current) : folder_;
        if (!QFileInfo(path).isDir()) {
            return;
        }
        chosen_ = QDir::cleanPath(path);
        QDialog::accept();
        return;
    }
    const QModelIndex current = list_->currentIndex();
    // The current index can outlive the selection, because clearSelection leaves it in place, so
    // both are tested.
    const bool selected = current.isValid() && list_->selectionModel()->isSelected(current);
    if (purpose_ == Purpose::open) {
        if (!selected) {
            return;
        }
        const QFileInfo info = model_->fileInfo(current);
        if (info.isDir()) {
            go_to_folder(info.absoluteFilePath());
            return;
        }
        choose_file(info.absoluteFilePath());
        return;
    }
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        if (selected && model_->isDir(current)) {
            go_to_folder(model_->filePath(current));
        }
        return;
    }
    // A relative name is taken from the shown folder and an absolute one stays as typed: in /maps,
    // "a/b.gpx" becomes /maps/a/b.gpx.
    QString path = QDir(folder_).absoluteFilePath(name);
    if (QFileInfo(path).isDir()) {
        go_to_folder(path);
        name_->clear();
        return;
    }
    // With the suffix gpx, "tour" becomes tour.gpx, while "tour.v2" already has a suffix and
    // stays. This comes after the folder test, so a typed folder name is not altered, and before
    // the existence test, so the question concerns the file that will be written.
    if (!default_suffix_.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + default_suffix_;
    }
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        return;  // the path must exist
    }
    if (QFileInfo::exists(path)) {
        // Held in a variable because the format call receives a view of it.
        const std::u16string shown = QDir::toNativeSeparators(path).toStdU16String();
        const std::u16string question =
            platform::format(platform::load_string(k_text_replace), std::u16string_view(shown));
        // Declining returns to the chooser with the typed name still in place.
        if (!platform::show_message(platform::MessageKind::question, question)) {
            return;
        }
    }
    choose_file(path);
}

void FileChooser::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A held Enter accepts once, not again with each repeat. Other keys go to QDialog, where
    // Escape rejects.
    if (enter && !event->isAutoRepeat()) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FileChooser::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int top = title_bar_height(screen_);
    // The title bar and the body are placed by hand, one above the other; the layout inside body_
    // then arranges the rest.
    title_.bar->setGeometry(0, 0, width(), top);
    body_->setGeometry(0, top, width(), height() - top);
    show_folder_name();
}

void FileChooser::showEvent(QShowEvent* event) {
    if (QWidget* owner = owner_.data()) {
        place_over(*this, *owner);
    }
    // The chooser's caption takes over the navigation bar here; choose_folder restores the owner's
    // title after exec.
    set_navigation_title(title_.caption->text());
    QDialog::showEvent(event);
    show_folder_name();
}

QString choose_folder(QWidget* owner, const QString& start) {
    FileChooser chooser(owner, FileChooser::Purpose::folder);
    // A start folder that no longer exists leads to its nearest existing parent. Cancelling
    // returns an empty string.
    chooser.start_at(start.isEmpty() ? QDir::homePath() : start);
    const bool chosen = chooser.exec() == QDialog::Accepted;
    restore_navigation_title(owner);
    return chosen ? chooser.chosen_path() : QString();
}

}  // namespace tarvo::ui
