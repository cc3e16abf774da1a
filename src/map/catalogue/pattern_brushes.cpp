/*
 * Holds the pattern table, built at compile time, and finds entries in it by id. Regular patterns
 * come from small generators, irregular ones are written out in binary.
 */
#include "map/catalogue/pattern_brushes.h"

#include <algorithm>

namespace tarvo::map {
namespace {

constexpr Rgb k_bright_green = Rgb::hex(0x00FF00);
constexpr Rgb k_olive = Rgb::hex(0x808000);
constexpr Rgb k_black = Rgb::hex(0x000000);
constexpr Rgb k_white = Rgb::hex(0xFFFFFF);
constexpr Rgb k_red = Rgb::hex(0xFF0000);
constexpr Rgb k_cyan = Rgb::hex(0x00FFFF);
constexpr Rgb k_blue = Rgb::hex(0x0000FF);

constexpr std::array<std::uint16_t, k_pattern_size> checkerboard() {
    std::array<std::uint16_t, k_pattern_size> rows{};
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // 0xAAAA sets even x and 0x5555 odd x, so the foreground falls where x + y is even; the
        // tile size is even, so tiles join without a seam.
        rows[y] = y % 2 == 0 ? 0xAAAA : 0x5555;
    }
    return rows;
}

constexpr std::array<std::uint16_t, k_pattern_size> every_fourth_row() {
    std::array<std::uint16_t, k_pattern_size> rows{};
    for (std::size_t y = 0; y < rows.size(); y += 4) {
        // Rows 0, 4, 8 and 12 are solid; 16 divides by 4, so the spacing carries on across tiles.
        rows[y] = 0xFFFF;
    }
    return rows;
}

// Rows left out of an initializer are zero and show only background: the cross of 102 uses rows 0
// to 4 and leaves 5 to 15 plain.
constexpr PatternBrush k_patterns[] = {
    // Cemetery: a small cross in the top-left corner of every tile.
    {102,
     k_bright_green,
     k_olive,
     {0b0010000000000000, 0b0010000000000000, 0b1111100000000000, 0b0010000000000000,
      0b0010000000000000}},
    // Orchard: a small ring.
    {103,
     k_bright_green,
     k_black,
     {0b0110000000000000, 0b1001000000000000, 0b1001000000000000, 0b0110000000000000}},
    // Scrub: a few scattered dots.
    {104,
     k_bright_green,
     k_black,
     {0, 0b0000000000100000, 0, 0b0010000000000000, 0, 0, 0b0000000000000100, 0, 0b0000001000000000,
      0, 0, 0b0000000000010000, 0, 0b0100000000000000, 0, 0}},
    {105, k_bright_green, k_white, checkerboard()},  // tundra
    {106, k_red, k_white, checkerboard()},           // golf course and unknown areas
    {107, k_cyan, k_white, checkerboard()},          // intermittent water
    {108, k_white, k_blue, every_fourth_row()},      // wetland
};

}  // namespace

std::span<const PatternBrush> pattern_brushes() {
    return k_patterns;
}

const PatternBrush* find_pattern_brush(std::uint16_t id) {
    const auto it = std::find_if(std::begin(k_patterns), std::end(k_patterns),
                                 [id](const PatternBrush& p) { return p.id == id; });
    // The pointer refers to the static table, so callers may keep it.
    return it == std::end(k_patterns) ? nullptr : &*it;
}

}  // namespace tarvo::map
