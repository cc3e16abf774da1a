#pragma once

// A pen: how outlines and lines are stroked. Pens are plain values; selecting
// one into a drawing context copies it, and the context hands the previous
// one back, so a caller can restore it.

#include "platform/draw/colour.h"

namespace tarvo::platform {

enum class PenStyle {
    solid,
    dash,  // 18 pixels on, 6 off; the gaps take the background colour when opaque
    dot,   // 3 on, 3 off
    null,  // draws nothing
};

struct Pen {
    PenStyle style = PenStyle::solid;
    int width = 1;  // pixels; 0 draws one pixel wide like 1
    Colour colour;

    constexpr bool operator==(const Pen&) const = default;
};

constexpr Pen solid_pen(int width, Colour colour) {
    return Pen{PenStyle::solid, width, colour};
}
constexpr Pen null_pen() {
    return Pen{PenStyle::null, 0, Colour{}};
}

}  // namespace tarvo::platform
