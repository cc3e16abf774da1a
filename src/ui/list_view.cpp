/*
 * Gives a QTreeWidget the operations of a flat list with columns, where top-level items are the
 * rows. Each inserted row carries a number from the caller in column 0, beside its text. The mark
 * is the widget's current item and is handled apart from the selection, so several rows can be
 * selected while one is marked. Calls on an existing row ignore a row number outside the list or
 * answer with an empty result.
 */
#include "ui/list_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <utility>

#include "platform/resources/strings.h"

namespace tarvo::ui {
namespace {

constexpr int k_parameter_role = Qt::UserRole + 1;

// The capacity includes an ending zero, so capacity 4 turns "abcd" into "abc" and leaves "abc"
// alone. Capacity 0 means no limit.
QString cut(std::u16string text, std::size_t capacity) {
    if (capacity > 0 && text.size() >= capacity) {
        text.resize(capacity - 1);
    }
    return QString::fromStdU16String(text);
}

}  // namespace

void list_insert_column(QTreeWidget& list, int index, std::uint32_t text_id) {
    QTreeWidgetItem* header = list.headerItem();
    // A fresh QTreeWidget has one untitled column; a list view starts with none.
    const char* const given = "tarvo_list_columns";
    // One real column and the placeholder both report a count of 1; the property tells them apart.
    // Without it the second insertion would replace the first column.
    const bool untitled = list.columnCount() == 1 && !list.property(given).isValid();
    list.setProperty(given, true);
    const int count = untitled ? 0 : list.columnCount();
    const int at = std::clamp(index, 0, count);
    QStringList labels;
    for (int i = 0; i < count; ++i) {
        labels.push_back(header->text(i));
    }
    labels.insert(at, cut(platform::load_string(text_id), k_column_header_capacity));
    list.setColumnCount(count + 1);
    // Existing items keep their texts under their own headers.
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list.topLevelItem(row);
        // Runs from right to left so that each text is copied before its cell is overwritten: with
        // count 3 and at 1, column 3 takes column 2, column 2 takes column 1, and column 1 is
        // emptied. Only texts move; the row's parameter stays in column 0, where
        // list_item_parameter reads it.
        for (int column = count; column > at; --column) {
            item->setText(column, item->text(column - 1));
        }
        item->setText(at, {});
    }
    list.setHeaderLabels(labels);
}

void list_size_columns(QTreeWidget& list) {
    QHeaderView* header = list.header();
    for (int column = 0; column < list.columnCount(); ++column) {
        list.resizeColumnToContents(column);
        // The fitted width is read back and raised to the title's hint if that is larger: contents
        // 40 and title 60 give 60.
        const int contents = list.columnWidth(column);
        const int title = header->sectionSizeHint(column);
        list.setColumnWidth(column, std::max(contents, title));
    }
}

int list_insert_item(QTreeWidget& list, int index, std::intptr_t parameter,
                     std::u16string_view format, std::initializer_list<platform::FormatArg> args) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, cut(platform::format_args(format, args), k_item_text_capacity));
    item->setData(0, k_parameter_role, QVariant::fromValue<qlonglong>(parameter));
    // A position outside the list is moved to the nearest end: with 3 rows, 99 appends at 3 and -1
    // inserts at 0. Callers should use the returned row, not the one they asked for.
    const int at = std::clamp(index, 0, list.topLevelItemCount());
    list.insertTopLevelItem(at, item);
    return at;
}

void list_set_item_text(QTreeWidget& list, int item, int column, std::u16string_view format,
                        std::initializer_list<platform::FormatArg> args) {
    if (QTreeWidgetItem* row = list.topLevelItem(item)) {
        row->setText(column, cut(platform::format_args(format, args), k_item_text_capacity));
    }
}

std::optional<std::intptr_t> list_item_parameter(const QTreeWidget& list, int item) {
    const QTreeWidgetItem* row = list.topLevelItem(item);
    if (!row) {
        // Nullopt keeps a missing row distinct from a row whose parameter is 0.
        return std::nullopt;
    }
    return static_cast<std::intptr_t>(row->data(0, k_parameter_role).toLongLong());
}

std::u16string list_item_text(const QTreeWidget& list, int item, int column, std::size_t capacity) {
    const QTreeWidgetItem* row = list.topLevelItem(item);
    if (!row) {
        return {};
    }
    std::u16string text = row->text(column).toStdU16String();
    if (capacity > 0 && text.size() >= capacity) {
        text.resize(capacity - 1);
    }
    return text;
}

void list_select_item(QTreeWidget& list, int item) {
    QTreeWidgetItem* row = list.topLevelItem(item);
    if (!row) {
        return;
    }
    // Cleared first so that rows selected earlier drop out in a multi-selection list. What
    // setCurrentItem selects depends on the selection mode, hence the explicit setSelected.
    list.clearSelection();
    list.setCurrentItem(row);
    row->setSelected(true);
}

void list_mark_first_selected(QTreeWidget& list) {
    const int first = list_first_selected(list);
    if (first >= 0) {
        // NoUpdate moves the mark alone; the default could drop the other selected rows.
        list.setCurrentItem(list.topLevelItem(first), 0, QItemSelectionModel::NoUpdate);
    }
}

void list_scroll_to_mark(QTreeWidget& list) {
    if (QTreeWidgetItem* current = list.currentItem()) {
        list.scrollToItem(current);
    }
}

int list_mark(const QTreeWidget& list) {
    QTreeWidgetItem* current = list.currentItem();
    // A current item below the top level also gives -1, as it is not a row.
    return current ? list.indexOfTopLevelItem(current) : -1;
}

int list_first_selected(const QTreeWidget& list) {
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        if (list.topLevelItem(row)->isSelected()) {
            return row;
        }
    }
    return -1;
}

namespace {

// Runs the function on Return or keypad Enter and consumes the key, so neither the list nor its
// dialog handles it as well. Repeats from a held key are not acted on and pass through to the
// list.
class EnterFilter final : public QObject {
  public:
    EnterFilter(QObject* parent, std::function<void()> act)
        : QObject(parent), act_(std::move(act)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !key->isAutoRepeat()) {
                act_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> act_;
};

}  // namespace

// Qt asks the newest event filter first, so after a second call on the same list only the later
// function runs.
void on_list_enter(QTreeWidget& list, std::function<void()> act) {
    // Owned by the list (its parent), so it goes when the list goes.
    list.installEventFilter(new EnterFilter(&list, std::move(act)));
}

}  // namespace tarvo::ui
