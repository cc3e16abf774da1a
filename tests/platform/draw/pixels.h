#pragma once

// Pixel probes for the few tests where the handheld's semantics show only in
// pixels.

#include <algorithm>
#include <string>

#include "platform/draw/geometry.h"

#include "platform/draw/image.h"

namespace tarvo::platform::testing {

// The smallest rectangle holding every pixel that differs from `background`;
// empty when there is none.
inline Rect changed_area(const Image& image, Colour background) {
    Rect area{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                area.left = std::min(area.left, x);
                area.top = std::min(area.top, y);
                area.right = std::max(area.right, x + 1);
                area.bottom = std::max(area.bottom, y + 1);
            }
        }
    }
    return area.empty() ? Rect{} : area;
}

// The smallest rectangle holding every pixel of exactly `colour`.
inline Rect area_of(const Image& image, Colour colour) {
    Rect area{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                area.left = std::min(area.left, x);
                area.top = std::min(area.top, y);
                area.right = std::max(area.right, x + 1);
                area.bottom = std::max(area.bottom, y + 1);
            }
        }
    }
    return area.empty() ? Rect{} : area;
}

inline std::string describe(const Rect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

}  // namespace tarvo::platform::testing
