#pragma once

// The gauges page: a grid of up to 4 × 8 gauge cells filling the page, each
// showing the type the user chose for its slot. The zoom keys switch between
// big and small cells; tap-and-hold opens the menu that chooses a cell's
// gauge, resets one gauge or all, and brings back the default set.

#include <memory>

#include "gauges/page/gauge_chooser.h"
#include "gauges/page/gauge_grid.h"
#include "gauges/page/gauge_slots.h"
#include "gauges/page/gauges_page_host.h"
#include "platform/draw/brush.h"
#include "platform/draw/geometry.h"
#include "ui/pane.h"

class QMenu;

namespace tarvo::gauges {

namespace gauges_command {
inline constexpr int choose_gauge = 40016;
inline constexpr int default_gauges = 40017;
inline constexpr int reset_all_gauges = 40021;
inline constexpr int reset_gauge = 40025;
}  // namespace gauges_command

inline constexpr int k_text_gauges_title = 2201;
inline constexpr int k_gauges_menu = 102;

class GaugesPane final : public ui::Pane {
  public:
    GaugesPane();
    ~GaugesPane() override;

    // The window the page lives in and the gauge chooser; set before use.
    void set_host(GaugesPageHost* host) { host_ = host; }
    void set_chooser(GaugeChooser chooser) { chooser_ = std::move(chooser); }

    void create() override;
    void destroy() override;
    int title_text_id() const override { return k_text_gauges_title; }
    void draw(platform::DrawContext& dc) override;
    void on_fix_changed() override { refresh(); }
    void on_tick() override { refresh(); }
    void on_tap_and_hold(int x, int y) override;
    void on_command(int id) override { handle_command(id); }
    bool can_zoom() const override { return true; }
    void zoom_in() override;
    void zoom_out() override;

    // The four commands of the context menu; false for any other command.
    bool handle_command(int id);

    // The grid of the current page size and "BigGauges".
    GaugeGrid grid() const;
    // The slot under a page point.
    int cell_at(int x, int y) const { return grid().cell_at(x, y); }
    const GaugeSlots& cells() const { return slots_; }
    platform::Point last_tap() const { return last_tap_; }

  private:
    platform::Size page_size() const;
    void refresh();
    void prepare_menu(QMenu& menu, const GaugeType* type) const;
    void choose_gauge();

    GaugesPageHost* host_ = nullptr;
    GaugeChooser chooser_;
    GaugeSlots slots_;
    std::unique_ptr<QMenu> menu_;
    platform::Brush background_;
    platform::Point last_tap_;
};

// The page of this program.
GaugesPane& gauges_page();

// "BigGauges": big cells unless the user zoomed out.
bool big_gauges();

}  // namespace tarvo::gauges
