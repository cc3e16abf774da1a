/*
 * Paints the compass dial and repaints it when the fix changes. Drawing takes one copy of the fix,
 * so that ticks and needle use the same course; the needle is added when a course is present.
 * Without a surface, drawing and refreshing do nothing.
 */
#include "gps/pages/compass_pane.h"

#include <cmath>
#include <numbers>

#include "gps/gps_state.h"
#include "platform/draw/draw_context.h"
#include "ui/drawing/drawing_helpers.h"
#include "ui/drawing/drawing_objects.h"
#include "util/numeric.h"

namespace tarvo::gps {

namespace {

constexpr float k_radians_per_degree = std::numbers::pi_v<float> / 180.0f;

// Rounds to the nearest pixel on both sides of zero: -2.7 gives -3, where a plain cast would give
// -2 and pull ticks left of or above the centre inwards.
int rounded(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

}  // namespace

void CompassPane::draw(platform::DrawContext& dc) {
    if (surface_ == nullptr) {
        return;
    }
    const int width = surface_->page_width();
    const int height = surface_->page_height();
    const ui::DrawingObjects& objects = ui::drawing_objects();
    dc.fill_rect({0, 0, width, height}, objects.brush_white);
    const platform::Pen old_pen = dc.select_pen(objects.pen_black);
    const platform::Brush old_brush = dc.select_brush(objects.brush_white);

    const int r = width / 3;
    const int cx = width / 2;
    const int cy = height / 2;
    dc.ellipse({cx - r, cy - r, cx + r + 1, cy + r + 1});

    const GpsFix fix = gps_state().snapshot();
    const float course = fix.has(Course) ? fix.course : 0.0f;
    // A tick every ten degrees, turned with the course.
    for (int a = 0; a < 360; a += 10) {
        // Angle 0 lies to the right and grows clockwise, as y runs downwards: with course 13 the
        // tick for 10 lands at -3 degrees, just above the right-hand point.
        const float theta = (static_cast<float>(a) - course) * k_radians_per_degree;
        const float cosine = util::fast_cos(theta);
        const float sine = util::fast_sin(theta);
        ui::draw_line(dc, cx + rounded(static_cast<float>(r - 5) * cosine),
                      cy + rounded(static_cast<float>(r - 5) * sine),
                      cx + rounded(static_cast<float>(r) * cosine),
                      cy + rounded(static_cast<float>(r) * sine));
    }
    if (fix.has(Course)) {
        ui::draw_needle(dc, cx, cy, r - 5, r / 5, -course);
    }
    dc.select_brush(old_brush);
    dc.select_pen(old_pen);
}

void CompassPane::on_fix_changed() {
    if (surface_ != nullptr) {
        surface_->refresh_now();
    }
}

CompassPane& compass_page() {
    static CompassPane page;
    return page;
}

}  // namespace tarvo::gps
