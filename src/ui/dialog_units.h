#pragma once

// Dialog units: templates give positions in quarters of the dialog font's
// average character width and eighths of its height, so one template looks
// the same with any font size and at any screen scale.

#include "platform/resources/resource_types.h"

namespace tarvo::ui {

struct DialogBaseUnits {
    int x = 1;  // average character width in pixels
    int y = 1;  // character height in pixels
};

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    bool operator==(const PixelRect&) const = default;
};

// The template rectangle in pixels, edges mapped one by one so that
// neighbouring items meet exactly as they do in the template.
PixelRect map_dialog_rect(const platform::resources::DialogRect& rect, DialogBaseUnits base);

}  // namespace tarvo::ui
