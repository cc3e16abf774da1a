/*
 * Holds the symbol rows as a constant array and finds one by binary search, which needs them
 * sorted by icon number.
 */
#include "map/catalogue/symbol_table.h"

#include <algorithm>

namespace tarvo::map {
namespace {

using enum SymbolStyle;

constexpr SymbolRow k_rows[] = {
#include "symbol_rows.inc"
};

}  // namespace

std::span<const SymbolRow> symbol_rows() {
    return k_rows;
}

const SymbolRow* find_symbol_row(IconId icon) {
    const auto it = std::lower_bound(std::begin(k_rows), std::end(k_rows), icon,
                                     [](const SymbolRow& row, IconId id) { return row.icon < id; });
    // With rows 3 and 7, icon 5 stops at 7, so equality is checked.
    return it != std::end(k_rows) && it->icon == icon ? &*it : nullptr;
}

}  // namespace tarvo::map
