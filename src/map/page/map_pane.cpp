#include "map/page/map_pane.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <array>

#include "app/settings/settings.h"
#include "app/ui/drawing/drawing_helpers.h"
#include "app/ui/drawing/drawing_objects.h"
#include "app/ui/drawing/screen_metrics.h"
#include "app/ui/menus.h"
#include "gps/gps_state.h"
#include "gps/port_scanner.h"
#include "map/catalogue/map_drawing_objects.h"
#include "map/map_units.h"
#include "map/numeric.h"
#include "map/open_map.h"
#include "map/page/map_page_host.h"
#include "map/page/scale_text.h"
#include "nav/units.h"
#include "platform/clock.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/text_flags.h"

namespace tarvo::map {

namespace {

using platform::Point;
using platform::Rect;

// Below this speed (km/h) the course is noise: the marker is a disc and the
// map keeps its angle.
constexpr float k_moving_speed = 2.0f;
constexpr float k_radians_per_degree = 3.14159265358979f / 180.0f;
constexpr std::size_t k_path_setting_capacity = 261;

bool show_map_gauges() {
    return settings::get_bool(u"ShowMapGauges", true);
}

int round_half_up(float v) {
    return floor_to_int(v + 0.5f);
}

int distance_system() {
    return static_cast<int>(nav::current_units().settings.distance);
}

Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void enable(QMenu& menu, int id, bool enabled) {
    if (QAction* action = ui::find_menu_command(menu, static_cast<std::uint16_t>(id))) {
        action->setEnabled(enabled);
    }
}

}  // namespace

MapPane::MapPane() = default;
MapPane::~MapPane() = default;

void MapPane::create() {
    map_menu_ = ui::load_app_menu(k_map_menu);
    gauge_menu_ = ui::load_app_menu(k_gauge_menu);
    const ui::ScreenMetrics& metrics = ui::screen_metrics();
    styles_ = std::make_unique<MapDrawingObjects>(ui::drawing_objects(), metrics.scale_x,
                                                  metrics.scale_y);
    distance_system_ = distance_system();
    view_ = ViewTransform(metrics.scale_x, distance_system_);
    view_.restore();
}

void MapPane::destroy() {
    image_ = MapImage{};
    map_menu_.reset();
    gauge_menu_.reset();
    styles_.reset();
    map_.reset();
}

GaugeArea MapPane::current_gauge_area() const {
    const ui::ScreenMetrics& metrics = ui::screen_metrics();
    const int width = host_ ? host_->page_width() : view_.page_width();
    const int height = host_ ? host_->page_height() : view_.page_height();
    return gauge_area(width, height, metrics.scale_x, metrics.scale_y, show_map_gauges());
}

bool MapPane::size_changed() const {
    return host_ != nullptr && (image_.image.width() != host_->page_width() ||
                                image_.image.height() != host_->page_height());
}

void MapPane::sync_page_size() {
    if (host_ != nullptr) {
        view_.set_page_size(host_->page_width(), host_->page_height());
    }
}

void MapPane::repaint() {
    if (host_ != nullptr) {
        host_->refresh_now();
    }
}

bool MapPane::render_into_image() {
    sync_page_size();
    if (styles_ == nullptr || view_.page_width() <= 0 || view_.page_height() <= 0) {
        return false;
    }
    // A distance unit chosen since the last render changes the bar lengths.
    if (distance_system() != distance_system_) {
        distance_system_ = distance_system();
        view_.set_distance_system(distance_system_);
        view_.set_zoom(view_.zoom());
    }
    map::render_map_image(image_, view_, *styles_, render_request(map_.get()));
    return true;
}

void MapPane::render_map_image() {
    if (render_into_image()) {
        repaint();
    }
}

// --- painting ---

void MapPane::draw(platform::DrawContext& dc) {
    if (size_changed()) {
        // This paint goes on with the new picture; no second repaint.
        render_into_image();
    }
    const GaugeArea area = current_gauge_area();
    if (dragging_) {
        paint_drag_preview(dc, area);
    } else {
        dc.blit(0, 0, image_.image.width(), image_.image.height(), image_.image, 0, 0);
        if (links_.draw_overlay) {
            links_.draw_overlay(dc, view_);
        }
        const bool running =
            links_.receiver_running ? links_.receiver_running() : gps::isScanning();
        if (running) {
            paint_position_marker(dc);
        }
    }
    paint_north_needle(dc, area);
    paint_scale_bar(dc, area);
    if (area.shown) {
        paint_gauges(dc, area);
    }
}

void MapPane::paint_drag_preview(platform::DrawContext& dc, const GaugeArea& area) const {
    const Rect& usable = area.usable;
    const platform::Brush& background = ui::drawing_objects().brush_white;
    const int dx = drag_dx_;
    const int dy = drag_dy_;
    // The strips the moved picture uncovers, then the picture at its offset.
    const Rect left_or_right = dx > 0 ? Rect{0, 0, dx, usable.bottom}
                                      : Rect{usable.right + dx, 0, usable.right, usable.bottom};
    const Rect top_or_bottom = dy > 0 ? Rect{0, 0, usable.right, dy}
                                      : Rect{0, usable.bottom + dy, usable.right, usable.bottom};
    for (const Rect& strip : {left_or_right, top_or_bottom}) {
        const Rect clipped = intersect(strip, usable);
        if (!clipped.empty()) {
            dc.fill_rect(clipped, background);
        }
    }
    const Rect moved =
        intersect({dx, dy, dx + image_.image.width(), dy + image_.image.height()}, usable);
    if (!moved.empty()) {
        dc.blit(moved.left, moved.top, moved.width(), moved.height(), image_.image, moved.left - dx,
                moved.top - dy);
    }
}

void MapPane::paint_position_marker(platform::DrawContext& dc) const {
    const gps::GpsFix fix = gps::gps_state().snapshot();
    if (!fix.has(gps::Position)) {
        return;
    }
    const ScreenPoint p =
        view_.map_to_screen(degrees_to_map(fix.longitude), degrees_to_map(fix.latitude));
    dc.set_pixel(p.x, p.y, platform::rgb(255, 255, 255));
    const ui::DrawingObjects& objects = ui::drawing_objects();
    const platform::Pen old_pen = dc.select_pen(objects.pen_white);
    const platform::Brush old_brush = dc.select_brush(objects.brush_black);
    const int sx = ui::screen_metrics().scale_x;
    if (fix.has(gps::Speed) && fix.speed > k_moving_speed) {
        // The map turns with the course already when "RotateMap" is on.
        const bool rotated = settings::get_bool(u"RotateMap", false);
        const float degrees = rotated || !fix.has(gps::Course) ? 0.0f : fix.course;
        const float theta = degrees * k_radians_per_degree;
        const float c = fast_cos(theta);
        const float s = fast_sin(theta);
        const float r = 6.0f * static_cast<float>(sx);
        const float t = 10.0f * static_cast<float>(sx);
        const std::array<Point, 3> arrow = {{
            {p.x + round_half_up(r * c - r * s), p.y + round_half_up(r * c + r * s)},
            {p.x - round_half_up(r * s + r * c), p.y - round_half_up(r * s - r * c)},
            {p.x + round_half_up(t * s), p.y - round_half_up(t * c)},
        }};
        dc.polygon(arrow);
    } else {
        const int r = 6 * sx;
        dc.ellipse({p.x - r, p.y - r, p.x + r + 1, p.y + r + 1});
    }
    dc.select_brush(old_brush);
    dc.select_pen(old_pen);
}

void MapPane::paint_north_needle(platform::DrawContext& dc, const GaugeArea& area) const {
    const ui::ScreenMetrics& m = ui::screen_metrics();
    // The column of a landscape page is the only strip on the needle's side.
    const int right = area.landscape ? area.usable.right : area.page_width;
    ui::draw_needle(dc, right - 20 * m.scale_x, 20 * m.scale_y, 15 * m.scale_x, 5 * m.scale_y,
                    -static_cast<float>(view_.angle()));
}

void MapPane::paint_scale_bar(platform::DrawContext& dc, const GaugeArea& area) const {
    const ui::ScreenMetrics& m = ui::screen_metrics();
    const ui::DrawingObjects& objects = ui::drawing_objects();
    const int bottom = area.landscape ? area.page_height : area.usable.bottom;
    const int x = 10 * m.scale_x;
    const int y = bottom - 15 * m.scale_y;
    const int length = 40 * m.scale_x;
    const std::array<Point, 4> bracket = {
        {{x, y - 4}, {x, y}, {x + length, y}, {x + length, y - 4}}};
    const platform::PenMode old_mode = dc.set_pen_mode(platform::PenMode::copy);
    const platform::Pen old_pen = dc.select_pen(objects.pen_white_wide);
    dc.polyline(bracket);
    dc.select_pen(objects.pen_black);
    dc.polyline(bracket);
    dc.select_pen(old_pen);
    dc.set_pen_mode(old_mode);

    const platform::Font old_font = dc.select_font(objects.font_13);
    ui::draw_text_halo(dc, x + length / 2, y, scale_text(view_.zoom(), distance_system()),
                       platform::DT_CENTER | platform::DT_BOTTOM, platform::rgb(0, 0, 0));
    dc.select_font(old_font);
}

void MapPane::paint_gauges(platform::DrawContext& dc, const GaugeArea& area) const {
    const ui::DrawingObjects& objects = ui::drawing_objects();
    for (int slot = 0; slot < area.cell_count(); ++slot) {
        const Rect& cell = area.cells[static_cast<std::size_t>(slot)];
        if (links_.gauges != nullptr) {
            links_.gauges->draw_cell(dc, slot, cell);
            continue;
        }
        const platform::Pen old_pen = dc.select_pen(objects.pen_grey);
        const platform::Brush old_brush = dc.select_brush(objects.brush_white);
        dc.rectangle(cell);
        dc.select_brush(old_brush);
        dc.select_pen(old_pen);
    }
}

// --- the receiver ---

void MapPane::on_position_changed() {
    const gps::LivePosition live = gps::gps_state().getLivePosition();
    const gps::GpsFix fix = gps::gps_state().snapshot();
    bool render = false;
    if (settings::get_bool(u"RotateMap", false) && fix.has(gps::Course)) {
        if (fix.has(gps::Speed) && fix.speed > k_moving_speed) {
            const int angle = round_half_up(fix.course);
            if (angle != last_gps_angle_) {
                view_.set_angle(angle);
                render = true;
            }
            last_gps_angle_ = angle;
        }
    } else {
        last_gps_angle_ = 0;
    }
    if (settings::get_bool(u"KeepVisible", true) && fix.has(gps::Position)) {
        const MapPoint centre{round_half_up(live.longitude * k_map_units_per_degree),
                              round_half_up(live.latitude * k_map_units_per_degree)};
        // Against the last receiver position, not the view: a map the user
        // dragged away stays until the receiver reports a new position.
        if (centre != last_gps_centre_) {
            view_.set_centre(centre.x, centre.y);
            render = true;
        }
        last_gps_centre_ = centre;
    }
    if (render) {
        render_map_image();
    } else {
        repaint();
    }
}

void MapPane::on_tick() {
    if (show_map_gauges()) {
        repaint();
    }
}

// --- stylus and keys ---

void MapPane::on_pen_down(int x, int y) {
    if (host_ != nullptr) {
        host_->capture_pen(x, y);
        drag_dx_ = drag_dy_ = 0;
    }
}

void MapPane::on_pen_move(int x, int y) {
    if (host_ == nullptr || !host_->pen_captured()) {
        return;
    }
    dragging_ = true;
    drag_dx_ = x - host_->capture_x();
    drag_dy_ = y - host_->capture_y();
    repaint();
}

void MapPane::on_pen_up(int x, int y) {
    if (host_ == nullptr || !host_->pen_captured()) {
        return;
    }
    host_->release_pen();
    dragging_ = false;
    const int dx = x - host_->capture_x();
    const int dy = y - host_->capture_y();
    if (dx != 0 || dy != 0) {
        pan_and_render(dx, dy);
    } else {
        repaint();
    }
}

void MapPane::pan_and_render(int dx, int dy) {
    sync_page_size();
    view_.update_anchor();
    view_.pan(dx, dy);
    render_map_image();
}

void MapPane::on_resize() {
    if (size_changed()) {
        render_map_image();
    }
}

void MapPane::zoom_in() {
    if (view_.zoom() > 0) {
        view_.set_zoom(view_.zoom() - 1);
        render_map_image();
    }
}

void MapPane::zoom_out() {
    if (view_.zoom() <= k_zoom_step_count - 2) {
        view_.set_zoom(view_.zoom() + 1);
        render_map_image();
    }
}

// --- context menus and commands ---

void MapPane::prepare_map_menu(QMenu& menu) const {
    enable(menu, page_command::save_point, static_cast<bool>(links_.save_point_at));
    enable(menu, page_command::go_to_point, static_cast<bool>(links_.go_to_point));
    enable(menu, page_command::add_route_point, static_cast<bool>(links_.add_route_point));
    enable(menu, page_command::clear_route, static_cast<bool>(links_.clear_route_points));
    if (QAction* gauges = ui::find_menu_command(menu, page_command::show_gauges)) {
        gauges->setCheckable(true);
        gauges->setChecked(show_map_gauges());
    }
}

void MapPane::prepare_gauge_menu(QMenu& menu, int slot) const {
    const bool linked = links_.gauges != nullptr;
    enable(menu, page_command::choose_gauge, linked);
    enable(menu, page_command::reset_gauge, linked && links_.gauges->can_reset(slot));
    enable(menu, page_command::reset_all_gauges, linked);
    enable(menu, page_command::default_gauges, linked);
}

void MapPane::on_tap_and_hold(int x, int y) {
    last_tap_ = {x, y};
    if (host_ == nullptr) {
        return;
    }
    const GaugeArea area = current_gauge_area();
    const int slot = area.shown ? area.cell_at(x, y) : -1;
    QMenu* popup = nullptr;
    if (slot >= 0 && slot < k_map_gauge_slots && gauge_menu_ != nullptr) {
        tapped_slot_ = slot;
        popup = ui::sub_menu(*gauge_menu_, 0);
        if (popup != nullptr) {
            prepare_gauge_menu(*popup, slot);
        }
    } else if (map_menu_ != nullptr) {
        tapped_slot_ = -1;
        popup = ui::sub_menu(*map_menu_, 0);
        if (popup != nullptr) {
            prepare_map_menu(*popup);
        }
    }
    if (popup == nullptr) {
        return;
    }
    if (const int id = host_->show_popup_menu(*popup, x, y); id != 0) {
        host_->run_command(id);
    }
}

void MapPane::run_gauge_command(int id) {
    MapGauges* gauges = links_.gauges;
    const int slot = tapped_slot_;
    if (gauges == nullptr) {
        return;
    }
    bool changed = true;
    switch (id) {
        case page_command::choose_gauge:
            changed = slot >= 0 && gauges->choose(slot);
            break;
        case page_command::reset_gauge:
            if (slot >= 0) {
                gauges->reset(slot);
            }
            break;
        case page_command::reset_all_gauges:
            changed = gauges->reset_all();
            break;
        case page_command::default_gauges:
            changed = gauges->restore_defaults();
            break;
        default:
            return;
    }
    if (changed) {
        repaint();
    }
}

void MapPane::on_command(int id) {
    const MapPoint tapped = [this] {
        sync_page_size();
        view_.update_anchor();
        return view_.screen_to_map({last_tap_.x, last_tap_.y});
    }();
    switch (id) {
        case page_command::redraw:
            render_map_image();
            return;
        case page_command::pan_left:
            pan_and_render(k_pan_step, 0);
            return;
        case page_command::pan_right:
            pan_and_render(-k_pan_step, 0);
            return;
        case page_command::pan_up:
            pan_and_render(0, k_pan_step);
            return;
        case page_command::pan_down:
            pan_and_render(0, -k_pan_step);
            return;
        case page_command::add_route_point:
            if (links_.add_route_point) {
                links_.add_route_point(tapped);
                render_map_image();
            }
            return;
        case page_command::clear_route:
            if (links_.clear_route_points) {
                links_.clear_route_points();
                render_map_image();
            }
            return;
        case page_command::save_point:
            if (links_.save_point_at) {
                links_.save_point_at(tapped);
            }
            return;
        case page_command::go_to_point:
            if (links_.go_to_point) {
                links_.go_to_point(tapped);
            }
            return;
        case page_command::show_gauges:
            settings::set_bool(u"ShowMapGauges", !show_map_gauges());
            repaint();
            return;
        default:
            run_gauge_command(id);
    }
}

// --- the map ---

bool MapPane::open_map_on_page(std::u16string_view path, bool is_atlas) {
    close_map_on_page();
    const std::uint32_t started = platform::tick_count();
    MapFilePtr map;
    if (is_atlas) {
        if (links_.open_atlas) {
            map = links_.open_atlas(path);
        }
    } else {
        map = links_.open_map ? links_.open_map(path) : open_map(path, Reporting::on);
    }
    if (map == nullptr) {
        settings::set_string(u"MapFileName", u"");
        if (host_ != nullptr) {
            host_->update_menu_state();
        }
        return false;
    }
    map_ = std::move(map);
    if (host_ != nullptr) {
        host_->update_menu_state();
    }
    opening_ms_ = platform::tick_count() - started;
    settings::set_string(u"MapFileName", path.substr(0, k_path_setting_capacity - 1));
    settings::set_bool(u"MapIsAtlas", is_atlas);
    const MapRect bounds = map_->get_bounds();
    if (!bounds.is_empty() && !bounds.contains({view_.centre_x(), view_.centre_y()})) {
        view_.set_centre(
            static_cast<std::int32_t>((std::int64_t{bounds.west} + bounds.east) / 2),
            static_cast<std::int32_t>((std::int64_t{bounds.south} + bounds.north) / 2));
    }
    return true;
}

void MapPane::close_map_on_page() {
    map_.reset();
    if (host_ != nullptr) {
        host_->update_menu_state();
    }
}

}  // namespace tarvo::map
