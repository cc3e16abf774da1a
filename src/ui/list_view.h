#pragma once

// Helpers for the report-style lists of the dialogs (list views built as
// QTreeWidget): columns with translated headers, items with a stored
// parameter and formatted texts, the selection mark.

#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/format.h"

namespace tarvo::ui {

inline constexpr std::size_t k_column_header_capacity = 32;
inline constexpr std::size_t k_item_text_capacity = 256;

// Inserts a column at `index` whose header is text `text_id`.
void list_insert_column(QTreeWidget& list, int index, std::uint32_t text_id);

// Every column as wide as the wider of its header and its contents.
void list_size_columns(QTreeWidget& list);

// Inserts an item at `index` (the end when beyond it) with the formatted
// text in column 0 and a stored parameter; returns its index.
int list_insert_item(QTreeWidget& list, int index, std::intptr_t parameter,
                     std::u16string_view format, std::initializer_list<platform::FormatArg> args);

void list_set_item_text(QTreeWidget& list, int item, int column, std::u16string_view format,
                        std::initializer_list<platform::FormatArg> args);

std::optional<std::intptr_t> list_item_parameter(const QTreeWidget& list, int item);
// The text of an item or sub-item, cut to `capacity` characters including
// the terminating zero of the caller's buffer.
std::u16string list_item_text(const QTreeWidget& list, int item, int column,
                              std::size_t capacity = k_item_text_capacity);

// Selects item `item` alone and makes it the selection mark.
void list_select_item(QTreeWidget& list, int item);
// The selection mark becomes the first selected item.
void list_mark_first_selected(QTreeWidget& list);
void list_scroll_to_mark(QTreeWidget& list);

// The selection mark (the current item); -1 when there is none.
int list_mark(const QTreeWidget& list);
// The first selected item; -1 when none is selected.
int list_first_selected(const QTreeWidget& list);

// Enter on the list runs `act` and goes no further: the dialog would also
// take it for its default button, and the list for activating the row. A
// held key's repeats do not count. The filter lives as long as the list.
void on_list_enter(QTreeWidget& list, std::function<void()> act);

}  // namespace tarvo::ui
