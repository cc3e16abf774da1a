#pragma once

// The gauges page asks of its window what every page with a context menu
// does: its size, repaints, the popup and the command chosen in it. The
// map page's host (the main window) serves it as well.

#include "ui/page_surface.h"

namespace tarvo::gauges {

using GaugesPageHost = ui::MenuPageSurface;

}  // namespace tarvo::gauges
