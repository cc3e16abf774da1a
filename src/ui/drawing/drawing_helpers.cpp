/*
 * Draws arrows, needles, segments and anchored text through a DrawContext. The shapes are computed
 * as offsets from a centre, turned by the angle and rounded to whole pixels before the polygon
 * call. Only the needle selects its own pen and brushes, from the shared drawing objects, which
 * must therefore have been created first; the arrow and the line use what the caller has selected.
 */
#include "ui/drawing/drawing_helpers.h"

#include <array>
#include <numbers>

#include "platform/draw/geometry.h"
#include "ui/drawing/drawing_objects.h"
#include "util/numeric.h"

namespace tarvo::ui {

namespace {

using platform::Point;

constexpr float k_radians_per_degree = std::numbers::pi_v<float> / 180.0f;

// The program's rounding: half up.
int rnd(float value) {
    // 2.5 gives 3 and -2.5 gives -2, so an offset and its negative may round to different lengths.
    return util::floor_to_int(value + 0.5f);
}

}  // namespace

void draw_arrow(platform::DrawContext& dc, int centre_x, int centre_y, float angle_degrees, int c,
                int d, int e) {
    const float a = angle_degrees * k_radians_per_degree;
    const float cos_a = util::fast_cos(a);
    const float sin_a = util::fast_sin(a);
    // The arrow in its own frame, tip on the positive x axis.
    const std::array<Point, 7> frame = {{
        {c, 0},
        {c - e, e},
        {c - e, d},
        {-c, d},
        {-c, -d},
        {c - e, -d},
        {c - e, -e},
    }};
    std::array<Point, 7> points;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const float x = static_cast<float>(frame[i].x);
        const float y = static_cast<float>(frame[i].y);
        // Turns the point about the origin, then moves it to the centre. At 90 degrees with c 10
        // the tip (10, 0) lands 10 pixels below the centre.
        points[i] =
            Point{centre_x + rnd(x * cos_a - y * sin_a), centre_y + rnd(y * cos_a + x * sin_a)};
    }
    dc.polygon(points);
}

void draw_needle(platform::DrawContext& dc, int centre_x, int centre_y, int c, int d,
                 float angle_degrees) {
    const float a = angle_degrees * k_radians_per_degree;
    const float cos_a = util::fast_cos(a);
    const float sin_a = util::fast_sin(a);
    const Point base_1{centre_x + rnd(d * cos_a), centre_y + rnd(d * sin_a)};
    // The rounded offset is subtracted, not rounded again with its sign changed, so both base ends
    // lie equally far from the centre.
    const Point base_2{centre_x - rnd(d * cos_a), centre_y - rnd(d * sin_a)};
    const Point tip{centre_x + rnd(c * sin_a), centre_y - rnd(c * cos_a)};
    const Point tail{centre_x - rnd(c * sin_a), centre_y + rnd(c * cos_a)};

    const DrawingObjects& objects = drawing_objects();
    dc.select_pen(objects.pen_black);
    dc.select_brush(objects.brush_blue);
    // Both triangles use the same two base points, so the halves meet without a gap.
    const std::array<Point, 3> ahead = {base_1, base_2, tip};
    dc.polygon(ahead);
    dc.select_brush(objects.brush_red);
    const std::array<Point, 3> behind = {base_1, base_2, tail};
    dc.polygon(behind);
}

void draw_line(platform::DrawContext& dc, int x1, int y1, int x2, int y2) {
    const std::array<Point, 2> points = {{{x1, y1}, {x2, y2}}};
    dc.polyline(points);
}

void draw_text_at(platform::DrawContext& dc, int x, int y, std::u16string_view text,
                  std::uint32_t flags) {
    // A rectangle one pixel wide and high at the anchor: the alignment flags
    // then place the text around the point, and nothing is clipped.
    platform::Rect anchor{x, y, x + 1, y + 1};
    dc.draw_text(anchor, text,
                 flags | platform::DT_SINGLELINE | platform::DT_NOCLIP | platform::DT_NOPREFIX);
}

void draw_text_halo(platform::DrawContext& dc, int x, int y, std::u16string_view text,
                    std::uint32_t flags, platform::Colour colour) {
    // An opaque background would let each copy paint its box over the copies before it.
    dc.set_background_mode(platform::BackgroundMode::transparent);
    dc.set_text_colour(platform::rgb(255, 255, 255));
    constexpr std::array<Point, 4> k_diagonals = {{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
    for (const Point& offset : k_diagonals) {
        draw_text_at(dc, x + offset.x, y + offset.y, text, flags);
    }
    // The coloured text comes last, so it covers the white copies where they overlap and leaves
    // white only round the edges.
    dc.set_text_colour(colour);
    draw_text_at(dc, x, y, text, flags);
}

}  // namespace tarvo::ui
