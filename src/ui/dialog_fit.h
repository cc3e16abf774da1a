#pragma once

// Stretching a dialog template to the screen width. Templates are drawn for
// the narrowest screen; an item whose left and right margins are equal keeps
// them equal on a wider screen, an icon centred in the template stays
// centred, and every other item keeps its place.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/resources/resource_types.h"
#include "ui/dialog_units.h"

namespace tarvo::ui {

struct ItemPlacement {
    std::size_t index = 0;  // position of the item in the template
    PixelRect rect;
    bool to_bottom = false;  // a frame goes below its neighbours

    bool operator==(const ItemPlacement&) const = default;
};

// The new places of the items that follow the width `available_width`, in
// template order; items whose margins differ are not listed.
std::vector<ItemPlacement> plan_dialog_width(const platform::resources::DialogTemplate& dialog,
                                             int available_width, DialogBaseUnits base);

// Static control kinds that the fitting treats apart (low five style bits).
inline constexpr std::uint32_t k_static_kind_mask = 0x1F;
inline constexpr std::uint32_t k_static_icon = 0x03;
inline constexpr std::uint32_t k_static_black_frame = 0x07;

bool is_static_class(const platform::resources::DialogItem& item);

}  // namespace tarvo::ui
