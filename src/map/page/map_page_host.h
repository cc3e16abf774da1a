#pragma once

// What the map page asks of the window that shows it beyond what every page
// does (its size and repaints): the menu state, the stylus capture while
// dragging, popup menus and the commands chosen in them. The main window
// answers in the program; tests answer with a window of their own.

#include "app/page_surface.h"

class QMenu;

namespace tarvo::map {

class MapPageHost : public app::PageSurface {
  public:
    virtual void update_menu_state() = 0;

    virtual void capture_pen(int x, int y) = 0;
    virtual void release_pen() = 0;
    virtual bool pen_captured() const = 0;
    virtual int capture_x() const = 0;
    virtual int capture_y() const = 0;

    // Shows the popup at a point of the page; the chosen command, 0 for none.
    virtual int show_popup_menu(QMenu& menu, int x, int y) = 0;
    // Hands a command to the window as a menu choice would.
    virtual void run_command(int id) = 0;
};

}  // namespace tarvo::map
