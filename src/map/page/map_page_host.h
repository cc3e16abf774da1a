#pragma once

// What the map page asks of the window that shows it beyond what every page
// with a context menu does (its size, repaints, popup menus and the commands
// chosen in them): the menu state and the stylus capture while dragging. The
// main window answers in the program; tests answer with a window of their
// own.

#include "ui/page_surface.h"

namespace tarvo::map {

class MapPageHost : public ui::MenuPageSurface {
  public:
    virtual void update_menu_state() = 0;

    virtual void capture_pen(int x, int y) = 0;
    virtual void release_pen() = 0;
    virtual bool pen_captured() const = 0;
    virtual int capture_x() const = 0;
    virtual int capture_y() const = 0;
};

}  // namespace tarvo::map
