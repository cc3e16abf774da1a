/*
 * Checks the symbol table against the point and navaid style tables in both directions: each icon
 * number in use has a row, and each row is in use. The set of used numbers is gathered afresh from
 * the style tables, so a new icon there fails until it gets a symbol.
 */
#include "map/catalogue/symbol_table.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvo::map {
namespace {

std::set<IconId> icons_in_use() {
    // These numbers count as used even if neither style table names them; without them their rows
    // could be reported as unused.
    std::set<IconId> icons = {k_fallback_icon, 1400, 100, 101, 102, 103};
    for (const PointStyle& row : point_styles()) {
        if (row.icon != k_no_icon) {
            icons.insert(row.icon);
        }
    }
    for (const NavaidStyle& row : navaid_styles()) {
        if (row.icon != k_no_icon) {
            icons.insert(row.icon);
        }
    }
    return icons;
}

TEST(SymbolTable, EveryIconNumberInUseHasASymbol) {
    for (const IconId icon : icons_in_use()) {
        const SymbolRow* row = find_symbol_row(icon);
        ASSERT_NE(row, nullptr) << icon;
        EXPECT_EQ(row->icon, icon);
        EXPECT_TRUE(row->artwork.starts_with("carto/") || row->artwork.starts_with("own/"))
            << icon << " " << row->artwork;
    }
}

TEST(SymbolTable, SortedWithoutDuplicatesAndNothingBeyondTheIconsInUse) {
    const auto rows = symbol_rows();
    const std::set<IconId> in_use = icons_in_use();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            // Strictly less, so one comparison catches both a wrong order and a duplicate.
            EXPECT_LT(rows[i - 1].icon, rows[i].icon);
        }
        EXPECT_TRUE(in_use.contains(rows[i].icon)) << rows[i].icon << " is used nowhere";
    }
    EXPECT_EQ(find_symbol_row(k_no_icon), nullptr);
    EXPECT_EQ(find_symbol_row(1299 + 1), nullptr);
}

}  // namespace
}  // namespace tarvo::map
