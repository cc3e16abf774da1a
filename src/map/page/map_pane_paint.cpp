// The map page's painting: the map image (or the drag preview), the overlay,
// the position marker, the north needle, the scale bar and the gauge cells.

#include <algorithm>
#include <array>
#include <vector>

#include "gps/gps_state.h"
#include "gps/port_scanner.h"
#include "gps/track/track_recorder.h"
#include "map/map_units.h"
#include "map/page/detail/page_common.h"
#include "map/page/map_pane.h"
#include "map/page/scale_text.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/text_flags.h"
#include "ui/drawing/drawing_helpers.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::map {

namespace {

using detail::distance_system;
using detail::round_half_up;
using platform::Point;
using platform::Rect;

// Turns a course into the angle for sine and cosine: 90 degrees become about 1.5708.
constexpr float k_radians_per_degree = 3.14159265358979f / 180.0f;

// Rectangles that do not meet give a result with its edges crossed, so callers test empty() before
// they draw.
Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

}  // namespace

// Paints from the bottom up: the map image, the track, the overlay and the marker, then the
// needle, the scale bar and the gauges, which stay in place during a drag as well.
void MapPane::draw(platform::DrawContext& dc) {
    if (size_changed()) {
        // This paint goes on with the new picture; no second repaint.
        render_into_image();
    }
    const GaugeArea area = current_gauge_area();
    // Track, overlay and marker are placed through view_, which a drag does not move until the
    // stylus is lifted; drawn here they would stand still while the picture slid away.
    if (dragging_) {
        paint_drag_preview(dc, area);
    } else {
        dc.blit(0, 0, image_.image.width(), image_.image.height(), image_.image, 0, 0);
        paint_track(dc);
        if (links_.draw_overlay) {
            links_.draw_overlay(dc, view_);
        }
        // Without a link the port scanner's state decides whether the marker is drawn.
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

// Shows the finished image at the drag offset without rendering. On a 240 by 320 page without
// gauges, an offset of (30, -10) whitens x 0 to 30 and y 310 to 320, then copies the image to (30,
// 0) starting from its own point (0, 10).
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
        // An offset of 0 gives a strip without width or height, which is skipped; one larger than
        // the page is cut to the usable area.
        const Rect clipped = intersect(strip, usable);
        if (!clipped.empty()) {
            dc.fill_rect(clipped, background);
        }
    }
    const Rect moved =
        intersect({dx, dy, dx + image_.image.width(), dy + image_.image.height()}, usable);
    if (!moved.empty()) {
        // Taking the offset off the clipped corner gives the matching point in the image, so
        // cutting an edge does not shift the picture.
        dc.blit(moved.left, moved.top, moved.width(), moved.height(), image_.image, moved.left - dx,
                moved.top - dy);
    }
}

// Draws one polyline for each run of points, so that no line bridges the gap where a new segment
// starts.
void MapPane::paint_track(platform::DrawContext& dc) const {
    const std::vector<gps::TrackVertex> track = gps::track_recorder().current_track();
    if (track.empty()) {
        return;
    }
    const int sx = ui::screen_metrics().scale_x;
    const platform::Pen pen{platform::PenStyle::solid, 2 * sx, platform::rgb(192, 0, 160)};
    const platform::Pen old_pen = dc.select_pen(pen);
    std::vector<Point> line;
    // A run of fewer than two points draws nothing, but is cleared all the same so that it cannot
    // leak into the next one.
    const auto flush = [&dc, &line] {
        if (line.size() >= 2) {
            dc.polyline(line);
        }
        line.clear();
    };
    for (const gps::TrackVertex& v : track) {
        if (v.starts_segment) {
            flush();
        }
        const ScreenPoint p =
            view_.map_to_screen(degrees_to_map(v.longitude), degrees_to_map(v.latitude));
        // Points that fall on the same pixel add nothing but work.
        if (line.empty() || line.back().x != p.x || line.back().y != p.y) {
            line.push_back({p.x, p.y});
        }
    }
    // The last run has no following segment start to flush it.
    flush();
    dc.select_pen(old_pen);
}

// An arrow along the course above the moving speed, a disc otherwise; without a position there is
// nothing to place.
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
    if (fix.has(gps::Speed) && fix.speed > detail::k_moving_speed) {
        // The map turns with the course already when it is shown course up.
        const float degrees = detail::course_up() || !fix.has(gps::Course) ? 0.0f : fix.course;
        const float theta = degrees * k_radians_per_degree;
        const float c = util::fast_cos(theta);
        const float s = util::fast_sin(theta);
        const float r = 6.0f * static_cast<float>(sx);
        const float t = 10.0f * static_cast<float>(sx);
        // Two rear corners and the tip, turned by theta; screen y grows downwards. At scale 1 a
        // course of 0 gives (6, 6), (-6, 6) and the tip (0, -10) from the position, pointing up; a
        // course of 90 gives (-6, 6), (-6, -6) and (10, 0), pointing right.
        const std::array<Point, 3> arrow = {{
            {p.x + round_half_up(r * c - r * s), p.y + round_half_up(r * c + r * s)},
            {p.x - round_half_up(r * s + r * c), p.y - round_half_up(r * s - r * c)},
            {p.x + round_half_up(t * s), p.y - round_half_up(t * c)},
        }};
        dc.polygon(arrow);
    } else {
        const int r = 6 * sx;
        // The right and bottom edges lie one past the last pixel, so the extra 1 keeps the disc
        // centred: 6 pixels on each side of the position at scale 1.
        dc.ellipse({p.x - r, p.y - r, p.x + r + 1, p.y + r + 1});
    }
    // The later painters use the same context, so the pen and brush found on entry are put back.
    dc.select_brush(old_brush);
    dc.select_pen(old_pen);
}

void MapPane::paint_north_needle(platform::DrawContext& dc, const GaugeArea& area) const {
    const ui::ScreenMetrics& m = ui::screen_metrics();
    // The column of a landscape page is the only strip on the needle's side.
    const int right = area.landscape ? area.usable.right : area.page_width;
    // The needle turns against the view: at a view angle of 90 it is given -90. On a landscape
    // page 320 wide with an 80 pixel column, its x is 240 - 20 = 220.
    ui::draw_needle(dc, right - 20 * m.scale_x, 20 * m.scale_y, 15 * m.scale_x, 5 * m.scale_y,
                    -static_cast<float>(view_.angle()));
}

void MapPane::paint_scale_bar(platform::DrawContext& dc, const GaugeArea& area) const {
    const ui::ScreenMetrics& m = ui::screen_metrics();
    const ui::DrawingObjects& objects = ui::drawing_objects();
    // Only a portrait strip takes room at the bottom; beside a landscape column the bar can use
    // the full height.
    const int bottom = area.landscape ? area.page_height : area.usable.bottom;
    const int x = 10 * m.scale_x;
    const int y = bottom - 15 * m.scale_y;
    // The bar keeps this length at every zoom step; the text above it is what changes.
    const int length = 40 * m.scale_x;
    const std::array<Point, 4> bracket = {
        {{x, y - 4}, {x, y}, {x + length, y}, {x + length, y - 4}}};
    const platform::PenMode old_mode = dc.set_pen_mode(platform::PenMode::copy);
    // The wide white line goes under the black one as an outline that stands out on dark map
    // colours. The pen is saved only here, as the second select_pen would return the white one.
    const platform::Pen old_pen = dc.select_pen(objects.pen_white_wide);
    dc.polyline(bracket);
    dc.select_pen(objects.pen_black);
    dc.polyline(bracket);
    dc.select_pen(old_pen);
    dc.set_pen_mode(old_mode);

    const platform::Font old_font = dc.select_font(objects.font_13);
    // The anchor point is the middle of the bar, with the text's bottom edge on its line.
    ui::draw_text_halo(dc, x + length / 2, y, scale_text(view_.zoom(), distance_system()),
                       platform::DT_CENTER | platform::DT_BOTTOM, platform::rgb(0, 0, 0));
    dc.select_font(old_font);
}

void MapPane::paint_gauges(platform::DrawContext& dc, const GaugeArea& area) const {
    // The strip is laid out only while gauges are linked.
    for (int slot = 0; slot < area.cell_count(); ++slot) {
        // Cell and slot share one index, the same that cell_at returns, so the gauge menu acts on
        // the gauge drawn there. When fewer than eight cells fit, the last slots are left out.
        links_.gauges->draw_cell(dc, slot, area.cells[static_cast<std::size_t>(slot)]);
    }
}

}  // namespace tarvo::map
