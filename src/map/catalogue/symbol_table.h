#pragma once

// Which artwork draws each icon number, and how: the table is the data file
// of the symbols folder, compiled in when the program is built.

#include <cstdint>
#include <span>
#include <string_view>

#include "map/catalogue/rgb.h"
#include "map/catalogue/type_tables.h"

namespace tarvo::map {

// The symbol drawn when an icon number has none of its own, or its artwork
// cannot be drawn.
inline constexpr IconId k_fallback_icon = 1299;

// Symbols are designed on a 32 x 32 grid and scaled with the screen.
inline constexpr int k_symbol_size = 32;

enum class SymbolStyle : std::uint8_t {
    badge,  // white artwork on a disc of the colour
    tint,   // artwork filled with the colour inside a dark outline
    plain,  // artwork in its own colours over the whole symbol
};

struct SymbolRow {
    IconId icon = k_no_icon;
    SymbolStyle style = SymbolStyle::plain;
    Rgb colour;
    // "carto/<path>" for the openstreetmap-carto symbols, "own/<file>" for ours.
    std::string_view artwork;
};

// Sorted by icon number.
std::span<const SymbolRow> symbol_rows();

// Null when the icon number has no row.
const SymbolRow* find_symbol_row(IconId icon);

}  // namespace tarvo::map
