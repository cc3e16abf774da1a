/*
 * Converts between map units and page pixels with integer factors that the setters work out in
 * advance: the cosine of the centre latitude, the zoom ratio s1 / s0 and the rotation in 1024ths.
 * map_to_screen scales and then rotates about the anchor; screen_to_map and pan undo this in
 * reverse order. A new page size moves the anchor only once update_anchor runs, and a new distance
 * system waits for set_zoom.
 */
#include "map/view_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "map/map_units.h"
#include "util/numeric.h"

namespace tarvo::map {

namespace {

// Products of pixel and map offsets wrap in 32 bits as they did on the
// device; computing them in 64 bits first keeps that well defined.
std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int32_t difference(std::int32_t a, std::int32_t b) {
    // Unsigned subtraction wraps where signed subtraction would overflow, which is undefined; sum
    // does the same for addition.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t sum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Signed division by 1024, truncating toward zero.
std::int32_t per_1024(std::int64_t value) {
    return wrap32(value / 1024);
}

// A negative extent counts as 0; one wider than the int range is kept at its top.
std::int32_t extent(std::int32_t low, std::int32_t high) {
    // Widening before the subtraction keeps the full difference for the clamp to judge.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{high} - low, 0, INT32_MAX));
}

int cosine_of_latitude(std::int32_t y) {
    // 2^30 units span 180 degrees. The result is rounded to 255ths: the equator gives 255, and y =
    // 2^28, which is 45 degrees, gives 180.
    const double radians = y * std::numbers::pi * std::ldexp(1.0, -30);
    return util::floor_to_int(std::cos(radians) * 255 + 0.5);
}

}  // namespace

ViewTransform::ViewTransform(int screen_scale_x, int distance_system)
    : screen_scale_x_(screen_scale_x), distance_system_(distance_system) {}

void ViewTransform::set_centre(std::int32_t x, std::int32_t y) {
    centre_x_ = x;
    centre_y_ = std::clamp(y, -k_max_centre_y, k_max_centre_y);
    // Taken from the clamped y, so the factor matches the stored centre. screen_to_map and pan
    // divide by it, so every change of centre has to come through here.
    k_ = cosine_of_latitude(centre_y_);
}

void ViewTransform::set_zoom(int step) {
    // Callers stop at 0; a negative step is kept at 0 all the same.
    zoom_ = std::clamp(step, 0, k_zoom_step_count - 1);
    const ZoomStep& row = zoom_table()[zoom_];
    // s1 multiplies and s0 divides on the way to the screen. Dividing both by 8 keeps their ratio,
    // apart from truncation, and keeps the int products s1 * k and s0 * 255 smaller.
    s1_ = row.pixel_factor * screen_scale_x_ / 8;
    if (distance_system_ >= 0 && distance_system_ < k_distance_system_count) {
        s0_ = row.reference[distance_system_] / 8;
    }
}

void ViewTransform::set_angle(int degrees) {
    angle_ = degrees;
    const float radians = static_cast<float>(degrees * std::numbers::pi / 180.0);
    // Adding 0.5 before the floor rounds to the nearest 1024th; 30 degrees gives about 887 for the
    // cosine and 512 for the sine.
    cos_a_ = util::floor_to_int(util::fast_cos(radians) * 1024.0f + 0.5f);
    sin_a_ = util::floor_to_int(util::fast_sin(radians) * 1024.0f + 0.5f);
}

void ViewTransform::set_page_size(int width, int height) {
    page_width_ = width;
    page_height_ = height;
}

void ViewTransform::update_anchor(bool course_up) {
    anchor_x_ = page_width_ / 2;
    // For a page 480 pixels tall the anchor lies at 320 with the course up and at 240 otherwise.
    anchor_y_ = course_up ? page_height_ * 2 / 3 : page_height_ / 2;
}

ScreenPoint ViewTransform::map_to_screen(std::int32_t x, std::int32_t y) const {
    // f and g are the pixel offsets east and north before rotation. Screen y grows downwards, so
    // the rotated north part is subtracted from the anchor. At 90 degrees (cosine 0, sine 1024) a
    // point with f = 10 and g = 0 lands 10 pixels above the anchor.
    const std::int64_t f = util::mul_div(difference(x, centre_x_), s1_ * k_, s0_ * 255);
    const std::int64_t g = util::mul_div(difference(y, centre_y_), s1_, s0_);
    return {wrap32(anchor_x_ + static_cast<std::int64_t>(per_1024(f * cos_a_ - g * sin_a_))),
            wrap32(anchor_y_ - static_cast<std::int64_t>(per_1024(g * cos_a_ + f * sin_a_)))};
}

MapPoint ViewTransform::screen_to_map(ScreenPoint p) const {
    // Offsets are turned back first, then unscaled, and x is widened by 255 / k last. At 90
    // degrees a point 10 pixels above the anchor gives up = 10 and h = 10 before scaling, so it
    // lies to the east again. Truncation on the way means a round trip need not return the exact
    // point.
    const std::int64_t up = static_cast<std::int64_t>(anchor_y_) - p.y;
    const std::int64_t right = static_cast<std::int64_t>(p.x) - anchor_x_;
    const std::int32_t h = util::mul_div(per_1024(sin_a_ * up + right * cos_a_), s0_, s1_);
    const std::int32_t x = sum(util::mul_div(h, 255, k_), centre_x_);
    const std::int32_t y =
        sum(util::mul_div(per_1024(cos_a_ * up - right * sin_a_), s0_, s1_), centre_y_);
    return {x, y};
}

void ViewTransform::pan(int dx, int dy) {
    const std::int64_t x = dx;
    const std::int64_t y = dy;
    // The drag is rotated back into map axes, and the step is subtracted because the centre moves
    // against the drag. At angle 0, dragging down by 10 gives -10 before scaling, so the centre
    // moves north.
    const std::int32_t step_x =
        util::mul_div(per_1024(x * cos_a_ - sin_a_ * y), s0_ * 255, s1_ * k_);
    const std::int32_t step_y = util::mul_div(per_1024(-cos_a_ * y - x * sin_a_), s0_, s1_);
    set_centre(difference(centre_x_, step_x), difference(centre_y_, step_y));
}

MapRect ViewTransform::view_bounds() const {
    const ScreenPoint corners[] = {
        {0, 0}, {page_width_ - 1, 0}, {0, page_height_ - 1}, {page_width_ - 1, page_height_ - 1}};
    MapRect bounds;
    // Under rotation any corner can be the outermost one on a side, so all four are taken in.
    for (const ScreenPoint& corner : corners) {
        extend(bounds, screen_to_map(corner));
    }
    return bounds;
}

bool ViewTransform::big_enough(const MapRect& rect, int min_width, int min_height) const {
    // Width uses the cosine factor and height does not, matching map_to_screen. Reaching either
    // minimum is enough.
    return util::mul_div(extent(rect.west, rect.east), s1_ * k_, s0_ * 255) >= min_width ||
           util::mul_div(extent(rect.south, rect.north), s1_, s0_) >= min_height;
}

}  // namespace tarvo::map
