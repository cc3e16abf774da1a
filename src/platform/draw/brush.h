#pragma once

// A brush: how areas are filled. Solid, a repeated pattern image (16 x 16 for
// the map's area fills) laid from the context's brush origin, or none.

#include <memory>

#include "platform/draw/colour.h"

namespace tarvo::platform {

class Image;

enum class BrushStyle { solid, pattern, null };

struct Brush {
    BrushStyle style = BrushStyle::solid;
    Colour colour;
    std::shared_ptr<const Image> pattern;  // only for BrushStyle::pattern

    bool operator==(const Brush&) const = default;
};

inline Brush solid_brush(Colour colour) {
    return Brush{BrushStyle::solid, colour, nullptr};
}
inline Brush null_brush() {
    return Brush{BrushStyle::null, Colour{}, nullptr};
}
// The image is shared, not copied: a pattern made once serves every brush.
inline Brush pattern_brush(std::shared_ptr<const Image> pattern) {
    return Brush{BrushStyle::pattern, Colour{}, std::move(pattern)};
}

}  // namespace tarvo::platform
