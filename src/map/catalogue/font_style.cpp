/*
 * Derives changed copies of a font description, scaled to the screen or turned by an angle.
 */
#include "map/catalogue/font_style.h"

#include "map/catalogue/rotated_font_cache.h"

#include <cmath>

namespace tarvo::map {
namespace {

int scaled_length(int length, double scale) {
    // Halves round up: 5 at 1.5 gives 8.
    return static_cast<int>(std::floor(length * scale + 0.5));
}

}  // namespace

FontStyle scaled_font(const FontStyle& font, double scale_x, double scale_y) {
    FontStyle result = font;
    result.height = scaled_length(font.height, scale_y);
    result.width = scaled_length(font.width, scale_x);
    return result;
}

FontStyle rotated_font_style(const FontStyle& font, int degrees) {
    FontStyle result = font;
    // A turn of -30 degrees gives -300 + 3600 = 3300.
    result.escapement = degrees * 10 + (degrees < 0 ? 3600 : 0);
    result.orientation = result.escapement;
    return result;
}

}  // namespace tarvo::map
