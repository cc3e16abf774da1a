/*
 * Converts dialog units to pixels with integer division.
 */
#include "ui/dialog_units.h"

namespace tarvo::ui {

PixelRect map_dialog_rect(const platform::resources::DialogRect& rect, DialogBaseUnits base) {
    const int left = rect.x * base.x / 4;
    const int top = rect.y * base.y / 8;
    // With base.x 6, x 1 and cx 1 give edges 1 and 3, so width 2.
    const int right = (rect.x + rect.cx) * base.x / 4;
    const int bottom = (rect.y + rect.cy) * base.y / 8;
    return {left, top, right - left, bottom - top};
}

}  // namespace tarvo::ui
