/*
 * Draws the open map into an off-screen image and reports whether the result is blank, drawn or
 * faulted. A request holding the settings and the screen scale goes in; render_map_image sizes the
 * image and times the work, while render_map clears the page, prepares the context and the
 * collector, and runs draw_map and draw_labels under the fault guard. The collector's view carries
 * the transform, styles and options to the drawing code, so it has to be filled before draw_map.
 * During the guarded part, map messages are redirected onto the same picture.
 */
#include "map/render/render_map_image.h"

#include <chrono>
#include <string>

#include "map/map_message.h"
#include "map/render/trv_map_draw.h"
#include "map/trv_map.h"
#include "map/view_transform.h"
#include "platform/clock.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/qt_draw_context.h"
#include "platform/faults/fault_guard.h"
#include "settings/settings.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::map {

namespace {

constexpr std::u16string_view k_detail_setting = u"MapDetail";
constexpr std::u16string_view k_elevation_unit_setting = u"OptionElevationUnit";
constexpr std::u16string_view k_rotate_setting = u"RotateMap";
constexpr platform::Colour k_page_background = platform::rgb(255, 255, 255);
constexpr platform::Colour k_message_colour = platform::rgb(255, 0, 0);
constexpr int k_message_margin_x = 4;
constexpr int k_message_margin_y = 40;

// While a render runs, messages about the map (a file gone, a damaged file)
// go onto the picture being drawn.
class MessageTarget {
  public:
    // The lambda holds dc by reference, so this object must be gone before the context is. The
    // setter hands back the writer it replaced, which the destructor puts back.
    MessageTarget(platform::DrawContext& dc, int width, int height, int scale_x, int scale_y)
        : previous_(set_map_message_writer(
              [&dc, width, height, scale_x, scale_y](std::u16string_view text) {
                  draw_map_message(dc, width, height, text, scale_x, scale_y);
              })) {}
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;
    ~MessageTarget() { set_map_message_writer(std::move(previous_)); }

  private:
    MapMessageWriter previous_;
};

// Adds in 64 bits because the sum of two large coordinates may not fit in 32: 2000000000 and
// 1000000000 give 1500000000. The division truncates toward zero, so -3 and 0 give -1.
MapPoint bounds_centre(const MapRect& bounds) {
    return {static_cast<std::int32_t>((std::int64_t{bounds.west} + bounds.east) / 2),
            static_cast<std::int32_t>((std::int64_t{bounds.south} + bounds.north) / 2)};
}

}  // namespace

RenderRequest render_request(MapFile* map) {
    RenderRequest request;
    request.map = map;
    // Stored as a DWORD; -3 ... 3 come back as their two's complement.
    request.map_detail = settings::get_number(k_detail_setting, 0, -3, 3);
    request.elevation_unit = settings::get_dword(k_elevation_unit_setting, 1) == 0
                                 ? ElevationUnit::feet
                                 : ElevationUnit::metres;
    request.course_up = settings::get_bool(k_rotate_setting, false);
    request.scale_x = ui::screen_metrics().scale_x;
    request.scale_y = ui::screen_metrics().scale_y;
    return request;
}

// A map of the own format draws with the renderer, which lives above the
// map reader: maps reached through a proxy or an atlas get here through
// TrvMap::draw, where the renderer installs itself.
void draw_map(MapFile& map, platform::DrawContext& dc, const MapRect& view,
              LabelCollector& labels) {
    // Installed before the branch, so that it is in place when a wrapping map forwards to
    // TrvMap::draw.
    TrvMap::set_drawer(&draw_trv_map);
    if (auto* trv = dynamic_cast<TrvMap*>(&map)) {
        draw_trv_map(*trv, dc, view, labels);
    } else {
        map.draw(dc, view, labels);
    }
}

void draw_map_message(platform::DrawContext& dc, int page_width, int page_height,
                      std::u16string_view text, int scale_x, int scale_y) {
    // A message can arrive in the middle of a render, so the four states changed here are saved
    // and put back. The rectangle below is in page coordinates and needs the origin at 0,0.
    const platform::Point old_origin = dc.set_viewport_origin({0, 0});
    const platform::Font old_font = dc.select_font(platform::system_font(scale_y));
    const platform::Colour old_colour = dc.set_text_colour(k_message_colour);
    const platform::BackgroundMode old_mode =
        dc.set_background_mode(platform::BackgroundMode::opaque);
    // On a 480 by 640 page at scale 2 the margins are 8 and 80, and the text area runs from 8,80
    // to 472,560.
    platform::Rect rect{k_message_margin_x * scale_x, k_message_margin_y * scale_y,
                        page_width - k_message_margin_x * scale_x,
                        page_height - k_message_margin_y * scale_y};
    // DT_NOPREFIX keeps an ampersand in the text from being taken as an underline mark.
    dc.draw_text(rect, text, platform::DT_WORDBREAK | platform::DT_NOPREFIX);
    dc.set_background_mode(old_mode);
    dc.set_text_colour(old_colour);
    dc.select_font(old_font);
    dc.set_viewport_origin(old_origin);
}

RenderOutcome render_map(platform::DrawContext& dc, LabelCollector& labels,
                         ViewTransform& transform, MapDrawingObjects& styles,
                         const RenderRequest& request) {
    // Comes before view_bounds, so that the visible rectangle matches the anchor used for drawing.
    transform.update_anchor(request.course_up);
    const int width = transform.page_width();
    const int height = transform.page_height();
    dc.fill_rect({0, 0, width, height}, platform::solid_brush(k_page_background));
    const MapRect view = transform.view_bounds();
    // The page is already white here, so no earlier picture remains; the collector is left
    // untouched.
    if (request.map == nullptr) {
        return RenderOutcome::blank;
    }

    dc.set_pen_mode(platform::PenMode::copy);
    dc.set_background_mode(platform::BackgroundMode::transparent);
    dc.set_background_colour(k_page_background);
    // Patterned areas stay fixed to the map while it is panned.
    const ScreenPoint origin = transform.map_to_screen(bounds_centre(request.map->get_bounds()));
    dc.set_brush_origin({origin.x, origin.y});

    labels.reset(width, height);
    // draw_trv_map draws nothing while either of these two pointers is null.
    labels.view.transform = &transform;
    labels.view.styles = &styles;
    labels.view.map_detail = request.map_detail;
    labels.view.scale_x = request.scale_x;
    labels.view.scale_y = request.scale_y;
    labels.view.shield_font = &ui::drawing_objects().font_12;
    labels.view.label_options = {transform.detailed_view(), request.elevation_unit};

    // Stays installed through the fault handler below, so the fault report lands on this page too.
    MessageTarget messages(dc, width, height, request.scale_x, request.scale_y);
    MapFile& map = *request.map;
    // Labels come after the whole map so that they lie on top. A fault in draw_map skips them, but
    // what was painted before it stays on the image under the report.
    const bool finished = faults::guard_render(
        [&] {
            draw_map(map, dc, view, labels);
            draw_labels(labels, dc);
        },
        [](std::u16string_view report, std::uintptr_t) {
            show_map_message(k_text_map_fault, std::u16string(report));
        });
    reset_labels(labels);
    return finished ? RenderOutcome::drawn : RenderOutcome::faulted;
}

RenderOutcome render_map_image(MapImage& image, ViewTransform& transform, MapDrawingObjects& styles,
                               const RenderRequest& request) {
    // render_map takes its page size from the transform, so the image must have the same size
    // before a context is opened on it.
    if (image.image.width() != transform.page_width() ||
        image.image.height() != transform.page_height()) {
        image.image = platform::Image(transform.page_width(), transform.page_height());
    }
    const std::uint32_t started = platform::tick_count();
    RenderOutcome outcome = RenderOutcome::blank;
    {
        // The inner block destroys the context before the clock is read again, so its closing work
        // counts as render time.
        platform::QtDrawContext dc(image.image);
        outcome = render_map(dc, image.labels, transform, styles, request);
    }
    // A blank outcome keeps the previous duration. The unsigned difference survives a wrap of the
    // counter: from 4294967290 to 10 is 16.
    if (outcome != RenderOutcome::blank) {
        image.render_milliseconds = platform::tick_count() - started;
    }
    return outcome;
}

}  // namespace tarvo::map
