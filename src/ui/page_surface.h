#pragma once

// What every page asks of the window that shows it: the size of the picture
// it draws into (the back buffer) and a repaint once its data has changed;
// and what a page with a context menu asks besides.

class QMenu;

namespace tarvo::ui {

class PageSurface {
  public:
    virtual ~PageSurface() = default;

    virtual int page_width() const = 0;
    virtual int page_height() const = 0;
    virtual void refresh_now() = 0;
};

class MenuPageSurface : public PageSurface {
  public:
    // Shows the popup at a point of the page; the chosen command, 0 for none.
    virtual int show_popup_menu(QMenu& menu, int x, int y) = 0;
    // Hands a command to the window as a menu choice would.
    virtual void run_command(int id) = 0;
};

}  // namespace tarvo::ui
