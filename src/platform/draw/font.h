#pragma once

// A font as the handheld platform describes one: face, height in pixels with the sign
// convention of the handheld platform (positive = cell height including the
// internal leading, negative = character height, 0 = a default), average
// character width (0 = the face's own), weight, rotation and quality.

#include <cstdint>
#include <string>

namespace tarvo::platform {

enum class FontQuality : std::uint8_t {
    default_quality = 0,
    draft = 1,
    proof = 2,
    non_antialiased = 3,
    antialiased = 4,
    cleartype = 5,
};

inline constexpr int k_weight_normal = 400;
inline constexpr int k_weight_bold = 700;

struct Font {
    std::u16string face = u"Tahoma";
    int height = 0;
    int width = 0;
    // Tenths of a degree, counter-clockwise from the x axis: the baseline's
    // direction; the glyphs turn with it (orientation is kept for the record).
    int escapement = 0;
    int orientation = 0;
    int weight = k_weight_normal;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    FontQuality quality = FontQuality::default_quality;

    bool operator==(const Font&) const = default;
};

// The font a fresh drawing context starts with and messages on the map use.
inline Font system_font(int scale_y) {
    Font font;
    font.height = -12 * scale_y;
    return font;
}

}  // namespace tarvo::platform
