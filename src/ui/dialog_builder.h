#pragma once

// Qt widgets for the items of a dialog template: STATIC texts, icons and
// frames become labels and frames, BUTTON push buttons, check boxes, radio
// buttons and group boxes, EDIT line or text edits, COMBOBOX and LISTBOX
// their Qt kin, and the common controls (list view, tree view, trackbar,
// progress bar) tree widgets, sliders and progress bars. The styles that
// change what a user sees or can do are honoured.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/resources/resource_types.h"
#include "ui/item_notice.h"

namespace tarvo::ui {

using ItemNoticeSink = std::function<void(std::uint16_t id, ItemNotice notice)>;

// Builds one widget per template item, children of `parent`, in template
// order (later items lie above earlier ones, as in the template). Each
// widget's notices go to `sink` with the item's id. Radio buttons form one
// exclusive group from a WS_GROUP item to the next.
std::vector<QWidget*> build_dialog_items(const platform::resources::DialogTemplate& dialog,
                                         QWidget* parent, const ItemNoticeSink& sink);

// The window class a widget was built for, as the template names it.
QString item_window_class(const QWidget* widget);

// Places a built item at its pixel rectangle; a combo box keeps the height
// of its closed field (the template's height includes the drop-down list).
void place_item(QWidget* widget, const QRect& rect);

}  // namespace tarvo::ui
