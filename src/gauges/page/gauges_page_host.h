#pragma once

// What the gauges page asks of the window that shows it beyond what every
// page does (its size and repaints): its context menu, shown at a point of
// the page, and the command chosen in it handed on as a menu choice.

#include "app/page_surface.h"

class QMenu;

namespace tarvo::gauges {

class GaugesPageHost : public app::PageSurface {
  public:
    // Shows the popup at a point of the page; the chosen command, 0 for none.
    virtual int show_popup_menu(QMenu& menu, int x, int y) = 0;
    // Hands a command to the window as a menu choice would.
    virtual void run_command(int id) = 0;
};

}  // namespace tarvo::gauges
