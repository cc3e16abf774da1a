/*
 * Drives the modal gauge chooser as a user would and checks both what it shows and what it leaves
 * in the caller's slot. choose_gauge_type does not return until the dialog ends, so a test first
 * arms when_dialog_opens and only then makes the call. The armed step runs inside the modal loop,
 * takes a Shown copy of the widgets and ends the dialog; the checks follow after the call has
 * returned. Types, groups and settings come from the FakeGauges fixture.
 */
#include "gauges/ui/gauge_selection_dialog.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <vector>

#include "gauges/ui/dialog_driver.h"
#include "gauges/ui/fake_gauges.h"

namespace tarvo::gauges {
namespace {

namespace ids = gauge_selection_dialog;

// What the dialog shows at one moment.
struct Shown {
    // These lists and the flags run in parallel: index i in each belongs to the i-th top-level
    // item of the tree.
    std::vector<QString> groups;
    std::vector<std::vector<QString>> types;
    std::vector<bool> expanded;
    std::vector<bool> bold;
    QString current;
    QString description;
    bool choose_enabled = false;
    bool done_shown = false;
    std::uint32_t template_id = 0;
};

QTreeWidget& tree_of(ui::Dialog& d) {
    return *d.item_as<QTreeWidget>(ids::k_tree);
}

Shown look_at(ui::Dialog& d) {
    Shown shown;
    shown.template_id = d.template_id();
    QTreeWidget& tree = tree_of(d);
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = tree.topLevelItem(i);
        shown.groups.push_back(group->text(0));
        shown.expanded.push_back(group->isExpanded());
        shown.bold.push_back(group->font(0).bold());
        std::vector<QString> types;
        for (int j = 0; j < group->childCount(); ++j) {
            types.push_back(group->child(j)->text(0));
        }
        shown.types.push_back(types);
    }
    // Qt keeps the current item apart from the selection, so the selection is asked first; with
    // nothing selected, current stays empty.
    if (!tree.selectedItems().isEmpty()) {
        shown.current = tree.currentItem()->text(0);
    }
    shown.description = d.item_as<QPlainTextEdit>(ids::k_description)->toPlainText();
    shown.choose_enabled = d.item(ui::k_command_ok)->isEnabled();
    // isHidden tells whether the button itself was hidden, whatever the state of its parents; a
    // dialog without the button counts as not showing it.
    shown.done_shown = d.done_button() != nullptr && !d.done_button()->isHidden();
    return shown;
}

// Types sit below their groups, so the search must be recursive; the first exact match wins, and
// null means there is none.
QTreeWidgetItem* find_item(ui::Dialog& d, const QString& text) {
    const auto found = tree_of(d).findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

void select(ui::Dialog& d, const QString& text) {
    QTreeWidgetItem* item = find_item(d, text);
    // A failed ASSERT leaves only this helper: the calling step goes on and can still end the
    // dialog.
    ASSERT_NE(item, nullptr) << text.toStdString();
    tree_of(d).setCurrentItem(item);
}

void press(ui::Dialog& d, std::uint16_t id) {
    d.item_as<QPushButton>(id)->click();
}

using GaugeSelectionDialog = test::FakeGauges;

TEST_F(GaugeSelectionDialog, OpensOnTheCellsTypeAmongAllGroupsAndCancelLeavesTheSlot) {
    Shown shown;
    test::when_dialog_opens([&](ui::Dialog& d) {
        shown = look_at(d);
        press(d, ui::k_command_cancel);
    });
    // Another record with the same key: the item is found by key.
    GaugeType same_key;
    same_key.key = u"speed";
    GaugeType* slot = &same_key;
    EXPECT_FALSE(choose_gauge_type(slot));
    EXPECT_EQ(slot, &same_key);

    EXPECT_EQ(shown.template_id, ids::k_template);
    const std::vector<QString> groups = {"Данные GPS", "Высота", "Точность данных GPS",
                                         "Данные DGPS", "Система"};
    EXPECT_EQ(shown.groups, groups);
    // The later registration comes first, so speed precedes course. Groups without types still
    // appear, and battery is listed although it was registered with a null gauge.
    const std::vector<std::vector<QString>> types = {
        {"Скорость", "Направление"}, {}, {"HDOP"}, {}, {"Аккумулятор", "Свободно памяти"}};
    EXPECT_EQ(shown.types, types);
    EXPECT_EQ(shown.bold, std::vector<bool>(5, true));
    EXPECT_EQ(shown.expanded, std::vector<bool>(5, true)) << "expanded unless a setting says no";
    EXPECT_EQ(shown.current, "Скорость");
    EXPECT_EQ(shown.description, "Скорость движения относительно земли.");
    EXPECT_TRUE(shown.choose_enabled);
    EXPECT_TRUE(shown.done_shown);
}

TEST_F(GaugeSelectionDialog, AnEmptyCellOpensWithNothingToConfirm) {
    Shown shown;
    test::when_dialog_opens([&](ui::Dialog& d) {
        shown = look_at(d);
        press(d, ui::k_command_cancel);
    });
    GaugeType* slot = nullptr;
    EXPECT_FALSE(choose_gauge_type(slot));
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(shown.current.isEmpty());
    EXPECT_TRUE(shown.description.isEmpty());
    EXPECT_FALSE(shown.choose_enabled);
    EXPECT_FALSE(shown.done_shown);
}

TEST_F(GaugeSelectionDialog, ChoosingATypeFillsTheSlot) {
    Shown after_selection;
    test::when_dialog_opens([&](ui::Dialog& d) {
        select(d, "HDOP");
        after_selection = look_at(d);
        press(d, ui::k_command_ok);
    });
    GaugeType* slot = &speed;
    EXPECT_TRUE(choose_gauge_type(slot));
    EXPECT_EQ(slot, &hdop);
    EXPECT_TRUE(after_selection.description.startsWith("Фактор ухудшения точности горизонтальных"));
    EXPECT_TRUE(after_selection.choose_enabled);
}

TEST_F(GaugeSelectionDialog, AGroupSelectedEmptiesTheDescriptionAndConfirmsNothing) {
    Shown after_selection;
    test::when_dialog_opens([&](ui::Dialog& d) {
        select(d, "Система");
        after_selection = look_at(d);
        // The button is disabled; Enter or Done still confirm.
        press(d, ui::k_command_ok);
        // Qt ignores click() on a disabled button, so the dialog is still up here; this command is
        // what ends it.
        d.send_command(ui::k_command_ok);
    });
    GaugeType* slot = &speed;
    // True reports that the dialog was confirmed, not that the slot changed.
    EXPECT_TRUE(choose_gauge_type(slot));
    EXPECT_EQ(slot, &speed) << "no type selected: the slot stays";
    EXPECT_EQ(after_selection.current, "Система");
    EXPECT_TRUE(after_selection.description.isEmpty());
    EXPECT_FALSE(after_selection.choose_enabled);
    EXPECT_FALSE(after_selection.done_shown);
}

TEST_F(GaugeSelectionDialog, ExpansionFollowsAndIsRememberedPerGroup) {
    // Written before the dialog opens, as the tree takes its initial state from it; altitude is
    // the second group, hence the false at index 1 below.
    settings::set_bool(u"expanded_altitude", false);
    Shown first;
    test::when_dialog_opens([&](ui::Dialog& d) {
        first = look_at(d);
        find_item(d, "Система")->setExpanded(false);
        find_item(d, "Высота")->setExpanded(true);
        press(d, ui::k_command_cancel);
    });
    GaugeType* slot = nullptr;
    choose_gauge_type(slot);
    EXPECT_EQ(first.expanded, (std::vector<bool>{true, false, true, true, true}));
    // The first two defaults are the opposite of the expected result, so a missing value would
    // fail the check. For gpsdata, which was shown expanded, getting the default false back means
    // no true was stored.
    EXPECT_FALSE(settings::get_bool(u"expanded_system", true));
    EXPECT_TRUE(settings::get_bool(u"expanded_altitude", false));
    EXPECT_FALSE(settings::get_bool(u"expanded_gpsdata", false))
        << "opening the dialog writes nothing for an untouched group";

    Shown second;
    test::when_dialog_opens([&](ui::Dialog& d) {
        second = look_at(d);
        press(d, ui::k_command_cancel);
    });
    choose_gauge_type(slot);
    EXPECT_EQ(second.expanded, (std::vector<bool>{true, true, true, true, false}));
}

}  // namespace
}  // namespace tarvo::gauges
