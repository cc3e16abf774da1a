/*
 * Translates between one-byte symbol codes and their names through a single constant table,
 * searched from the front in both directions. Since both lookups read the same rows, a symbol
 * added there is known to each of them at once. Nothing is changed at run time, so the order of
 * calls does not matter.
 */
#include "exchange/garmin_symbols.h"

#include <algorithm>
#include <array>

#include "platform/text.h"

namespace tarvo::exchange {

namespace {

// One row of the table. Codes must stay unique, as a search by code stops at the first match; the
// name views string literals, which last as long as the program.
struct Symbol {
    std::uint8_t code;
    std::u16string_view name;
};

// The marine and the land symbols of the one-byte range, with the names the
// map programs show for them.
constexpr std::array<Symbol, 54> k_symbols = {{
    {0, u"Anchor"},
    {1, u"Bell"},
    {2, u"Diamond, Green"},
    {3, u"Diamond, Red"},
    {4, u"Diver Down Flag 1"},
    {5, u"Diver Down Flag 2"},
    {6, u"Bank"},
    {7, u"Fishing Area"},
    {8, u"Gas Station"},
    {9, u"Horn"},
    {10, u"Residence"},
    {11, u"Restaurant"},
    {12, u"Light"},
    {13, u"Bar"},
    {14, u"Skull and Crossbones"},
    {15, u"Square, Green"},
    {16, u"Square, Red"},
    {17, u"Buoy, White"},
    {18, u"Waypoint"},
    {19, u"Shipwreck"},
    {21, u"Man Overboard"},
    {22, u"Navaid, Amber"},
    {23, u"Navaid, Black"},
    {24, u"Navaid, Blue"},
    {25, u"Navaid, Green"},
    {26, u"Navaid, Green/Red"},
    {27, u"Navaid, Green/White"},
    {28, u"Navaid, Orange"},
    {29, u"Navaid, Red"},
    {30, u"Navaid, Red/Green"},
    {31, u"Navaid, Red/White"},
    {32, u"Navaid, Violet"},
    {33, u"Navaid, White"},
    {34, u"Navaid, White/Green"},
    {35, u"Navaid, White/Red"},
    {150, u"Boat Ramp"},
    {151, u"Campground"},
    {152, u"Restroom"},
    {153, u"Shower"},
    {154, u"Drinking Water"},
    {155, u"Telephone"},
    {156, u"Medical Facility"},
    {157, u"Information"},
    {158, u"Parking Area"},
    {159, u"Park"},
    {160, u"Picnic Area"},
    {161, u"Scenic Area"},
    {162, u"Skiing Area"},
    {163, u"Swimming Area"},
    {164, u"Dam"},
    {165, u"Controlled Area"},
    {166, u"Danger Area"},
    {167, u"Restricted Area"},
    {173, u"Lodging"},
}};

}  // namespace

// The codes have gaps, so they cannot serve as an index: 150 stands in the row right after 35, and
// 20 has no row and gives an empty view.
std::u16string_view garmin_symbol_name(std::uint8_t code) {
    const auto found = std::find_if(k_symbols.begin(), k_symbols.end(),
                                    [code](const Symbol& s) { return s.code == code; });
    return found == k_symbols.end() ? std::u16string_view() : found->name;
}

// Zero is a real code ("Anchor"), so a missing name needs the empty optional and not a 0.
// "waypoint" finds "Waypoint" and gives 18.
std::optional<std::uint8_t> garmin_symbol_code(std::u16string_view name) {
    const auto found = std::find_if(k_symbols.begin(), k_symbols.end(), [name](const Symbol& s) {
        return platform::equal_ignoring_case(s.name, name);
    });
    if (found == k_symbols.end()) {
        return std::nullopt;
    }
    return found->code;
}

}  // namespace tarvo::exchange
