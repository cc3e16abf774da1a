#pragma once

// How a page lets the user pick the gauge type of a cell: the program hands
// in the selection dialog, so the pages do not depend on it. The chooser
// starts from the slot's type (null for an empty slot), leaves its choice in
// it and answers true when the user confirmed.

#include <functional>

namespace tarvo::gauges {

struct GaugeType;

using GaugeChooser = std::function<bool(GaugeType*& slot)>;

}  // namespace tarvo::gauges
