#include "gauges/ui/gauge_selection_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <string>
#include <utility>

#include "platform/format.h"
#include "settings/settings.h"
#include "ui/dialog_run.h"

namespace tarvo::gauges {
namespace {

namespace ids = gauge_selection_dialog;

// Every tree item carries the record it stands for and that record's kind.
constexpr int k_record_role = Qt::UserRole;
constexpr int k_kind_role = Qt::UserRole + 1;

std::u16string expanded_setting(const GaugeGroup& group) {
    return platform::format(u"expanded_%s", group.key);
}

QString qt_text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Record>
void attach(QTreeWidgetItem& item, Record& record) {
    item.setData(0, k_record_role, QVariant::fromValue(reinterpret_cast<quintptr>(&record)));
    item.setData(0, k_kind_role, record.kind);
}

template <typename Record>
Record* record_of(const QTreeWidgetItem* item, std::uint8_t kind) {
    if (item == nullptr || item->data(0, k_kind_role).toUInt() != kind) {
        return nullptr;
    }
    return reinterpret_cast<Record*>(item->data(0, k_record_role).value<quintptr>());
}

GaugeType* type_of(const QTreeWidgetItem* item) {
    return record_of<GaugeType>(item, k_kind_type);
}

GaugeGroup* group_of(const QTreeWidgetItem* item) {
    return record_of<GaugeGroup>(item, k_kind_group);
}

// The groups in order, each with its types; the item of the type the cell
// shows becomes the current one. Returns that item, or null.
QTreeWidgetItem* fill_tree(QTreeWidget& tree, const GaugeType* shown) {
    QTreeWidgetItem* selected = nullptr;
    for (GaugeGroup* group : gauge_groups()) {
        auto* group_item = new QTreeWidgetItem(&tree, QStringList(qt_text(group->name)));
        attach(*group_item, *group);
        QFont bold = group_item->font(0);
        bold.setBold(true);
        group_item->setFont(0, bold);
        group_item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        for (GaugeType* type = group->first_type; type != nullptr; type = type->next_in_group) {
            auto* type_item = new QTreeWidgetItem(group_item, QStringList(qt_text(type->name)));
            attach(*type_item, *type);
            if (shown != nullptr && type->key == shown->key) {
                tree.setCurrentItem(type_item);
                selected = type_item;
            }
        }
        // Once the children are there, so the view has something to expand.
        group_item->setExpanded(settings::get_bool(expanded_setting(*group), true));
    }
    return selected;
}

// The description and the two ways to confirm follow what is selected.
void show_selection(ui::Dialog& dialog) {
    const auto* tree = dialog.item_as<QTreeWidget>(ids::k_tree);
    const GaugeType* type = tree != nullptr ? type_of(tree->currentItem()) : nullptr;
    if (tree != nullptr && tree->selectedItems().isEmpty()) {
        type = nullptr;
    }
    if (auto* description = dialog.item_as<QPlainTextEdit>(ids::k_description)) {
        description->setPlainText(type != nullptr ? qt_text(type->description) : QString());
    }
    if (QWidget* choose = dialog.item(ui::k_command_ok)) {
        choose->setEnabled(type != nullptr);
    }
    dialog.show_done_button(type != nullptr);
}

void remember_expansion(QTreeWidget& tree) {
    QObject::connect(&tree, &QTreeWidget::itemExpanded, [](QTreeWidgetItem* item) {
        if (const GaugeGroup* group = group_of(item)) {
            settings::set_bool(expanded_setting(*group), true);
        }
    });
    QObject::connect(&tree, &QTreeWidget::itemCollapsed, [](QTreeWidgetItem* item) {
        if (const GaugeGroup* group = group_of(item)) {
            settings::set_bool(expanded_setting(*group), false);
        }
    });
}

void init(ui::Dialog& dialog, const GaugeType* shown) {
    ui::init_dialog(dialog, true, true, false);
    ui::fit_dialog_width(dialog, dialog.template_id());
    if (auto* description = dialog.item_as<QPlainTextEdit>(ids::k_description)) {
        description->setReadOnly(true);
    }
    auto* tree = dialog.item_as<QTreeWidget>(ids::k_tree);
    if (tree == nullptr) {
        show_selection(dialog);
        return;
    }
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    {
        // The selection of the shown type is part of the set-up; the state
        // that follows from it is applied once below.
        const QSignalBlocker quiet(tree);
        if (QTreeWidgetItem* selected = fill_tree(*tree, shown)) {
            tree->scrollToItem(selected);
        }
    }
    // Connected after the set-up, so only the user's changes are written.
    remember_expansion(*tree);
    show_selection(dialog);
    tree->setFocus();
}

}  // namespace

bool choose_gauge_type(GaugeType*& slot, QWidget* owner) {
    const GaugeType* const shown = slot;
    GaugeType* chosen = nullptr;
    bool confirmed = false;
    ui::DialogProcedure procedure;
    procedure.init = [shown](ui::Dialog& dialog) { init(dialog, shown); };
    procedure.command = [&chosen, &confirmed](ui::Dialog& dialog, std::uint16_t id,
                                              ui::ItemNotice notice) {
        if (id == ids::k_tree && notice == ui::ItemNotice::selection_changed) {
            show_selection(dialog);
            return true;
        }
        if (id == ui::k_command_ok) {
            // Read while the tree still exists; the dialog then ends with OK.
            const auto* tree = dialog.item_as<QTreeWidget>(ids::k_tree);
            if (tree != nullptr && !tree->selectedItems().isEmpty()) {
                chosen = type_of(tree->currentItem());
            }
            confirmed = true;
        }
        return false;
    };
    const bool accepted =
        ui::run_dialog(ids::k_template, owner, std::move(procedure)) == ui::k_command_ok &&
        confirmed;
    if (accepted && chosen != nullptr) {
        slot = chosen;
    }
    return accepted;
}

}  // namespace tarvo::gauges
