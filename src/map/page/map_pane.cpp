/*
 * Keeps the map's view, its rendered image and the settings in step while the receiver, the stylus
 * and commands change them. A change goes to the view, is stored at once, and then shows through a
 * render into image_ followed by a repaint of the host; work that leaves the view alone only
 * repaints. Dragging moves just the finished picture until the stylus is lifted. The host has to
 * be set before create, and nothing renders until create has made the drawing styles.
 */
#include "map/page/map_pane.h"

#include <QMenu>

#include "gps/gps_state.h"
#include "map/catalogue/map_drawing_objects.h"
#include "map/map_units.h"
#include "map/open_map.h"
#include "map/page/detail/page_common.h"
#include "map/page/map_page_host.h"
#include "map/page/view_settings.h"
#include "platform/clock.h"
#include "settings/settings.h"
#include "ui/drawing/screen_metrics.h"
#include "ui/menus.h"

namespace tarvo::map {

namespace {

using detail::course_up;
using detail::distance_system;
using detail::round_half_up;
using detail::show_map_gauges;

// One unit is held back from this, so at most 260 UTF-16 units of a path are stored.
constexpr std::size_t k_path_setting_capacity = 261;

}  // namespace

MapPane::MapPane() = default;
MapPane::~MapPane() = default;

void MapPane::create() {
    map_menu_ = ui::load_app_menu(k_map_menu);
    gauge_menu_ = ui::load_app_menu(k_gauge_menu);
    const ui::ScreenMetrics& metrics = ui::screen_metrics();
    // render_into_image refuses to work while styles_ is null, so no picture is made before this
    // point or after destroy.
    styles_ = std::make_unique<MapDrawingObjects>(ui::drawing_objects(), metrics.scale_x,
                                                  metrics.scale_y);
    distance_system_ = distance_system();
    view_ = ViewTransform(metrics.scale_x, distance_system_);
    restore_view();
}

// The angle first: the stored one only when the map turns with the course.
// Each value goes back to the settings as the view took it.
void MapPane::restore_view() {
    // Read in full before the first setter runs, because each setter writes to the settings.
    const StoredView stored = read_stored_view();
    const settings::ChangeGroup together;
    set_angle(stored.angle);
    set_centre(stored.centre.x, stored.centre.y);
    set_zoom(stored.zoom);
}

void MapPane::set_centre(std::int32_t x, std::int32_t y) {
    view_.set_centre(x, y);
    store_view_centre(view_);
}

void MapPane::set_zoom(int step) {
    view_.set_zoom(step);
    store_view_zoom(view_);
}

void MapPane::set_angle(int degrees) {
    view_.set_angle(degrees);
    store_view_angle(view_);
}

// The host pointer and the links stay set. A late render finds styles_ null and gives up, and
// current_map answers null.
void MapPane::destroy() {
    image_ = MapImage{};
    map_menu_.reset();
    gauge_menu_.reset();
    styles_.reset();
    map_.reset();
}

// Worked out anew on each call, so a changed setting or page size needs no notice. Without a host
// the size last given to the view is used.
GaugeArea MapPane::current_gauge_area() const {
    const ui::ScreenMetrics& metrics = ui::screen_metrics();
    const int width = host_ ? host_->page_width() : view_.page_width();
    const int height = host_ ? host_->page_height() : view_.page_height();
    // Without gauges to show there is no strip: empty frames over the map
    // would only look broken.
    const bool shown = show_map_gauges() && links_.gauges != nullptr;
    return gauge_area(width, height, metrics.scale_x, metrics.scale_y, shown);
}

// The image is as large as the page it was rendered for, so its size tells whether the page has
// changed since.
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

// Renders without asking for a repaint, which lets draw call it in the middle of a paint. False
// means that image_ was left as it was.
bool MapPane::render_into_image() {
    sync_page_size();
    if (styles_ == nullptr || view_.page_width() <= 0 || view_.page_height() <= 0) {
        return false;
    }
    // A distance unit chosen since the last render changes the bar lengths.
    if (distance_system() != distance_system_) {
        distance_system_ = distance_system();
        view_.set_distance_system(distance_system_);
        set_zoom(view_.zoom());
    }
    const std::uint32_t started = platform::tick_count();
    // The qualifier is needed: inside the class the plain name finds the member function, which
    // takes no arguments.
    map::render_map_image(image_, view_, *styles_, render_request(map_.get()));
    if (links_.map_drawn) {
        // Unsigned subtraction stays right when the tick count wraps: from 4294967290 to 10 is 16
        // ms.
        links_.map_drawn(platform::tick_count() - started);
    }
    return true;
}

void MapPane::render_map_image() {
    if (render_into_image()) {
        repaint();
    }
}

// --- the receiver ---

void MapPane::on_position_changed() {
    const gps::LivePosition live = gps::gps_state().getLivePosition();
    const gps::GpsFix fix = gps::gps_state().snapshot();
    // Angle and centre only set this flag, so a fix that changes both costs one render, made after
    // the grouped settings are closed.
    bool render = false;
    {
        // A new angle and centre are saved together.
        const settings::ChangeGroup together;
        if (course_up() && fix.has(gps::Course)) {
            // At low speed neither the angle nor last_gps_angle_ is touched; the else below
            // belongs to the outer test. Courses are compared as whole degrees, so going from 89.6
            // to 90.2 gives 90 twice and no new render.
            if (fix.has(gps::Speed) && fix.speed > detail::k_moving_speed) {
                const int angle = round_half_up(fix.course);
                if (angle != last_gps_angle_) {
                    set_angle(angle);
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
                set_centre(centre.x, centre.y);
                render = true;
            }
            last_gps_centre_ = centre;
        }
    }
    if (render) {
        render_map_image();
    } else {
        // The image still fits the view, but the marker, the track and the gauges are drawn on
        // each paint and may have changed.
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
        // dragging_ is left for the first move to set, so a plain tap never shows the drag
        // preview.
        drag_dx_ = drag_dy_ = 0;
    }
}

void MapPane::on_pen_move(int x, int y) {
    if (host_ == nullptr || !host_->pen_captured()) {
        return;
    }
    dragging_ = true;
    // The offset counts from the point of capture, not from the last move: pressed at (100, 50)
    // and now at (130, 40) gives 30 and -10.
    drag_dx_ = x - host_->capture_x();
    drag_dy_ = y - host_->capture_y();
    repaint();
}

void MapPane::on_pen_up(int x, int y) {
    if (host_ == nullptr || !host_->pen_captured()) {
        return;
    }
    // The capture point is read after the release, so a host must keep it until then. dragging_
    // has to be cleared before the repaint below, or draw would paint the preview again.
    host_->release_pen();
    dragging_ = false;
    const int dx = x - host_->capture_x();
    const int dy = y - host_->capture_y();
    if (dx != 0 || dy != 0) {
        pan_and_render(dx, dy);
    } else {
        // The stylus came back to where it started: the image is still right and only the preview
        // has to go.
        repaint();
    }
}

void MapPane::pan_and_render(int dx, int dy) {
    sync_page_size();
    // The anchor depends on whether the map turns with the course, so it is brought up to date
    // before the view is moved. The pan bypasses set_centre, hence the separate store.
    view_.update_anchor(course_up());
    view_.pan(dx, dy);
    store_view_centre(view_);
    render_map_image();
}

void MapPane::on_resize() {
    if (size_changed()) {
        render_map_image();
    }
}

void MapPane::zoom_in() {
    if (view_.zoom() > 0) {
        set_zoom(view_.zoom() - 1);
        render_map_image();
    }
}

void MapPane::zoom_out() {
    // Lets the step rise to k_zoom_step_count - 1 and no further; zooming in goes down to 0.
    if (view_.zoom() <= k_zoom_step_count - 2) {
        set_zoom(view_.zoom() + 1);
        render_map_image();
    }
}

// --- the map ---

bool MapPane::open_map_on_page(std::u16string_view path, bool is_atlas) {
    // The old map is given up before the new one is tried, so a failure leaves the page with no
    // map.
    close_map_on_page();
    const std::uint32_t started = platform::tick_count();
    MapFilePtr map;
    if (is_atlas) {
        if (links_.open_atlas) {
            map = links_.open_atlas(path);
        }
    } else {
        map = open_map(path, Reporting::on);
    }
    // An atlas path without an open_atlas link also ends here. Only the stored name is cleared;
    // "MapIsAtlas" keeps its value.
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
    if (links_.map_opened) {
        links_.map_opened(opening_ms_);
    }
    settings::set_string(u"MapFileName", path.substr(0, k_path_setting_capacity - 1));
    settings::set_bool(u"MapIsAtlas", is_atlas);
    const MapRect bounds = map_->get_bounds();
    // A centre already on the new map is kept; otherwise the view moves to the middle of the map.
    // The sum is made in 64 bits because edges such as 1500000000 and 2000000000 add up to more
    // than 32 signed bits hold, though their half fits.
    if (!bounds.is_empty() && !bounds.contains({view_.centre_x(), view_.centre_y()})) {
        set_centre(static_cast<std::int32_t>((std::int64_t{bounds.west} + bounds.east) / 2),
                   static_cast<std::int32_t>((std::int64_t{bounds.south} + bounds.north) / 2));
    }
    return true;
}

void MapPane::close_map_on_page() {
    // image_ keeps the old picture until the next render.
    map_.reset();
    if (host_ != nullptr) {
        host_->update_menu_state();
    }
}

}  // namespace tarvo::map
