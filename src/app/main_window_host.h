#pragma once

// The main window as the map page's host (and the surface of the receiver's
// pages). Header only: the program, which links both, puts them together.

#include <QPoint>

#include "app/main_window.h"
#include "map/page/map_page_host.h"
#include "ui/menus.h"

namespace tarvo::app {

class MainWindowHost final : public map::MapPageHost {
  public:
    explicit MainWindowHost(MainWindow& window) : window_(window) {}

    int page_width() const override { return window_.back_buffer().width(); }
    int page_height() const override { return window_.back_buffer().height(); }
    void refresh_now() override { window_.refresh_now(); }
    void update_menu_state() override { window_.update_menu_state(); }
    void capture_pen(int x, int y) override { window_.capture_pen(x, y); }
    void release_pen() override { window_.release_pen(); }
    bool pen_captured() const override { return window_.pen_captured(); }
    int capture_x() const override { return window_.capture_x(); }
    int capture_y() const override { return window_.capture_y(); }
    // The page fills the window from its top-left corner.
    int show_popup_menu(QMenu& menu, int x, int y) override {
        return ui::show_popup_menu(menu, window_.mapToGlobal(QPoint(x, y)));
    }
    void run_command(int id) override {
        window_.run_command(id);
        window_.update_menu_state();
    }

  private:
    MainWindow& window_;
};

}  // namespace tarvo::app
