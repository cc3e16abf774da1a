/*
 * Plans new pixel rectangles for items centred in the template, so that they follow the available
 * width; other items get no entry, and each entry names its item by index.
 */
#include "ui/dialog_fit.h"

#include <cstdlib>

#include "platform/text.h"

namespace tarvo::ui {

namespace res = platform::resources;

bool is_static_class(const res::DialogItem& item) {
    return platform::equal_ignoring_case(item.window_class, u"STATIC");
}

namespace {

bool has_equal_margins(const res::DialogItem& item, const res::DialogTemplate& dialog) {
    // This is the left margin minus the right one. In a dialog 160 wide, an item at 7 that is 145
    // wide has margins 7 and 8, and the difference of 1 still passes as rounding.
    return std::abs(2 * item.rect.x + item.rect.cx - dialog.rect.cx) <= 1;
}

std::uint32_t static_kind(const res::DialogItem& item) {
    return is_static_class(item) ? item.style & k_static_kind_mask : ~0u;
}

}  // namespace

std::vector<ItemPlacement> plan_dialog_width(const res::DialogTemplate& dialog, int available_width,
                                             DialogBaseUnits base) {
    std::vector<ItemPlacement> placements;
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
        const res::DialogItem& item = dialog.items[i];
        if (!has_equal_margins(item, dialog)) {
            continue;
        }
        PixelRect rect = map_dialog_rect(item.rect, base);
        const std::uint32_t kind = static_kind(item);
        if (kind == k_static_icon) {
            rect.left = available_width / 2 - rect.width / 2;
        } else {
            // Takes off both margins, a horizontal unit being base.x / 4 pixels: x 7 and base.x 8
            // give 28, leaving 212 of 240.
            rect.width = available_width - (item.rect.x * base.x * 2 / 4);
        }
        placements.push_back({i, rect, kind == k_static_black_frame});
    }
    return placements;
}

}  // namespace tarvo::ui
