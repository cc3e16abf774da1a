#pragma once

// Choosing the gauge type of one cell (of the gauges page or of the strip over
// the map): a tree of the gauge groups with their types, and the description
// of the chosen type below it. Each group remembers whether it is expanded.

#include <cstdint>

#include "gauges/gauge.h"

class QWidget;

namespace tarvo::gauges {

namespace gauge_selection_dialog {
inline constexpr std::uint32_t k_template = 105;
inline constexpr std::uint16_t k_tree = 1008;
inline constexpr std::uint16_t k_description = 1195;
}  // namespace gauge_selection_dialog

// Runs the dialog modally with the slot as the cell it fills. True when the
// user confirmed; the slot then holds the type that was selected, and stays
// as it was when a group or nothing was selected. False when cancelled.
bool choose_gauge_type(GaugeType*& slot, QWidget* owner = nullptr);

}  // namespace tarvo::gauges
