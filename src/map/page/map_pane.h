#pragma once

// The map page: page 0 of the main window. It owns the open map, the view
// and the map image; the user drags, zooms and turns the map, which follows
// the receiver's position. Over the map image it paints the position marker,
// a north needle, the scale bar and the map gauges.

#include <cstdint>
#include <memory>
#include <string_view>

#include "map/map_file.h"
#include "map/page/gauge_area.h"
#include "map/page/map_page_links.h"
#include "map/render/render_map_image.h"
#include "map/view_transform.h"
#include "ui/pane.h"

class QMenu;

namespace tarvo::map {

class MapDrawingObjects;
class MapPageHost;

namespace page_command {
inline constexpr int redraw = 40004;
inline constexpr int pan_left = 40005;  // the map moves right: more of the west
inline constexpr int pan_right = 40006;
inline constexpr int pan_up = 40007;  // the map moves down: more of the north
inline constexpr int pan_down = 40008;
inline constexpr int go_to_point = 40014;
inline constexpr int choose_gauge = 40016;
inline constexpr int default_gauges = 40017;
inline constexpr int save_point = 40019;
inline constexpr int reset_all_gauges = 40021;
inline constexpr int show_gauges = 40023;
inline constexpr int reset_gauge = 40025;
inline constexpr int add_route_point = 40039;
inline constexpr int clear_route = 40040;
}  // namespace page_command

inline constexpr int k_text_map_title = 2200;
inline constexpr int k_map_menu = 101;
inline constexpr int k_gauge_menu = 103;
inline constexpr int k_pan_step = 20;

class MapPane final : public ui::Pane {
  public:
    MapPane();
    ~MapPane() override;

    // The window the page lives in; set before create.
    void set_host(MapPageHost* host) { host_ = host; }
    MapPageLinks& links() { return links_; }

    void create() override;
    void destroy() override;
    int title_text_id() const override { return k_text_map_title; }
    void draw(platform::DrawContext& dc) override;
    void on_position_changed() override;
    void on_tick() override;
    void on_pen_down(int x, int y) override;
    void on_pen_move(int x, int y) override;
    void on_pen_up(int x, int y) override;
    void on_tap_and_hold(int x, int y) override;
    void on_resize() override;
    void on_command(int id) override;
    bool can_zoom() const override { return true; }
    void zoom_in() override;
    void zoom_out() override;

    // Closes the current map and opens the one at `path`; on failure
    // "MapFileName" is cleared. Callers render afterwards.
    bool open_map_on_page(std::u16string_view path, bool is_atlas);
    void close_map_on_page();
    bool map_is_open() const { return map_ != nullptr; }
    MapFile* current_map() const { return map_.get(); }
    void render_map_image();

    // The view, changed only through the page, which stores every change at
    // once (view_settings.h). Callers render afterwards.
    const ViewTransform& view() const { return view_; }
    void set_centre(std::int32_t x, std::int32_t y);
    void set_zoom(int step);
    void set_angle(int degrees);

    const MapImage& map_image() const { return image_; }
    std::uint32_t map_opening_time() const { return opening_ms_; }
    // Where the last tap-and-hold was, for the context-menu commands.
    platform::Point last_tap() const { return last_tap_; }
    // The gauge strip of the current page size and settings.
    GaugeArea current_gauge_area() const;

  private:
    void restore_view();
    bool size_changed() const;
    bool render_into_image();
    void sync_page_size();
    void repaint();
    void paint_drag_preview(platform::DrawContext& dc, const GaugeArea& area) const;
    void paint_position_marker(platform::DrawContext& dc) const;
    // The track being recorded, a thin line under the marker.
    void paint_track(platform::DrawContext& dc) const;
    void paint_north_needle(platform::DrawContext& dc, const GaugeArea& area) const;
    void paint_scale_bar(platform::DrawContext& dc, const GaugeArea& area) const;
    void paint_gauges(platform::DrawContext& dc, const GaugeArea& area) const;
    void pan_and_render(int dx, int dy);
    void prepare_map_menu(QMenu& menu) const;
    void prepare_gauge_menu(QMenu& menu, int slot) const;
    void run_gauge_command(int id);

    MapPageHost* host_ = nullptr;
    MapPageLinks links_;
    MapFilePtr map_;
    ViewTransform view_;
    MapImage image_;
    std::unique_ptr<MapDrawingObjects> styles_;
    std::unique_ptr<QMenu> map_menu_;
    std::unique_ptr<QMenu> gauge_menu_;
    platform::Point last_tap_;
    int tapped_slot_ = -1;
    MapPoint last_gps_centre_;
    int last_gps_angle_ = 0;
    std::uint32_t opening_ms_ = 0;
    int distance_system_ = 0;
    // While dragging: how far the picture follows the stylus.
    bool dragging_ = false;
    int drag_dx_ = 0;
    int drag_dy_ = 0;
};

}  // namespace tarvo::map
