#pragma once

// The main window as the gauges page's host. Header only: the program, which
// links both, puts them together.

#include <QPoint>

#include "app/main_window.h"
#include "app/ui/menus.h"
#include "gauges/page/gauges_page_host.h"

namespace tarvo::gauges {

class MainWindowHost final : public GaugesPageHost {
  public:
    explicit MainWindowHost(app::MainWindow& window) : window_(window) {}

    int page_width() const override { return window_.back_buffer().width(); }
    int page_height() const override { return window_.back_buffer().height(); }
    void refresh_now() override { window_.refresh_now(); }
    // The page fills the window from its top-left corner.
    int show_popup_menu(QMenu& menu, int x, int y) override {
        return ui::show_popup_menu(menu, window_.mapToGlobal(QPoint(x, y)));
    }
    void run_command(int id) override {
        window_.run_command(id);
        window_.update_menu_state();
    }

  private:
    app::MainWindow& window_;
};

}  // namespace tarvo::gauges
