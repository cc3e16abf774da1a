/*
 * Paints the satellites page: sky disc, signal bars, position, fix quality and status. Brushes,
 * pens and label texts are made once by create(), which has to run, and a surface be set, before
 * draw() paints anything. Each drawing copies the satellite list out of the GPS state and uses
 * that copy for both marks and bars, then takes a snapshot of the fix for the text. The layout
 * supplies the coordinates, and the grey brushes serve the marks as well as the shading behind the
 * bars.
 */
#include "gps/pages/satellites_pane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>

#include "gps/gps_state.h"
#include "gps/pages/satellites_layout.h"
#include "nav/position_format.h"
#include "nav/value_format.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/text_flags.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "ui/drawing/drawing_helpers.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"
#include "util/numeric.h"

namespace tarvo::gps {

namespace {

using platform::Rect;
using platform::rgb;

constexpr float k_radians_per_degree = std::numbers::pi_v<float> / 180.0f;

std::u16string text(std::uint32_t id) {
    return platform::load_string(id);
}

// "3D, ±5 м", "3D, HDOP 1.2", "3D" or "-".
std::u16string fix_text(const GpsFix& fix) {
    const std::u16string name =
        fix.has(FixType) ? std::u16string(fixTypeName(fix.fixType)) : std::u16string(u"-");
    // An error in distance units is preferred to HDOP when the fix has both. A missing fix type
    // does not suppress either: HDOP 1.2 alone reads "-, HDOP 1.2".
    if (fix.has(HorizontalError)) {
        const nav::FormattedValue error = nav::formatDistance(std::round(fix.horizontalError));
        return platform::format(u"%s, ±%s %s", name, error.text, error.unit);
    }
    if (fix.has(Hdop)) {
        return platform::format(u"%s, HDOP %0.1f", name, fix.hdop);
    }
    return name;
}

// The font of a bar's number: the plain one, narrowed where the number is
// wider than its slot (three digits: Galileo and BeiDou, or the large screen
// in landscape), so that neighbours do not run into each other.
platform::Font bar_label_font(platform::DrawContext& dc, const platform::Font& plain,
                              std::u16string_view label, int room) {
    // Measured in the font selected in dc, so the caller must have `plain` selected at this point.
    const int width = dc.text_extent(label).width;
    if (width <= room || room <= 0) {
        return plain;
    }
    platform::Font narrow = plain;
    const int digit = std::max(1, dc.text_extent(u"0").width);
    // Scales the width of a digit by the share of the label that fits: a digit of 6, a label of 18
    // and room for 12 give 6 * 12 / 18 = 4. The lower bound keeps a very tight slot from yielding
    // a width of 0.
    narrow.width = std::max(1, digit * room / width);
    return narrow;
}

// A circle of radius r around (x, y) with the selected pen and brush.
void circle(platform::DrawContext& dc, int x, int y, int r) {
    dc.ellipse({x - r, y - r, x + r + 1, y + r + 1});
}

}  // namespace

// Index into the 32 grey brushes, darker for a stronger signal: 50 gives 50 * 32 / 99 = 16.
// Strengths from 99 up take the last brush before the multiplication, and negative ones are
// clamped to the first, so the result is always a valid index.
int SatellitesPane::mark_grey(int snr) {
    if (snr > 98) {
        return 31;
    }
    return std::clamp(snr * 32 / 99, 0, 31);
}

// Fills `chosen` with indexes into `satellites`, not with satellite numbers, and returns how many
// were written; the entries after those are left as they were.
int SatellitesPane::bar_satellites(const SatelliteInfo* satellites, int count,
                                   std::array<int, k_bars>& chosen) {
    // Keeps the index array below within its bounds, whatever count is passed.
    count = std::clamp(count, 0, k_max_satellites_in_view);
    std::array<int, k_max_satellites_in_view> order;
    std::iota(order.begin(), order.begin() + count, 0);
    if (count > k_bars) {
        // Ranks by strength, equal strengths staying in list order, and then puts the strongest
        // back into list order, so that bars do not trade places when strengths change. With room
        // for two, strengths 30, 20, 45 rank as 2, 0, 1 and end as 0, 2.
        std::stable_sort(order.begin(), order.begin() + count,
                         [&](int a, int b) { return satellites[a].snr > satellites[b].snr; });
        std::sort(order.begin(), order.begin() + k_bars);
    }
    const int bars = std::min(count, k_bars);
    std::copy_n(order.begin(), bars, chosen.begin());
    return bars;
}

void SatellitesPane::create() {
    background_ = platform::solid_brush(rgb(181, 248, 227));
    sky_ = platform::solid_brush(rgb(155, 232, 247));
    bar_ = platform::solid_brush(rgb(255, 0, 0));
    outline_ = platform::solid_pen(1, rgb(0, 0, 0));
    elevation_ = platform::solid_pen(1, rgb(0, 0, 255));
    for (int i = 0; i < 32; ++i) {
        // Runs from white at index 0 to black at 31; index 16 gives 255 - 131 = 124.
        const auto level = static_cast<std::uint8_t>(255 - 255 * i / 31);
        greys_[static_cast<std::size_t>(i)] = platform::solid_brush(rgb(level, level, level));
    }
    north_ = text(2250);
    east_ = text(2252);
    south_ = text(2254);
    west_ = text(2256);
    latitude_label_ = text(2133);
    longitude_label_ = text(2134);
    fix_label_ = text(2135);
    used_format_ = text(2136);
    // Set last, since draw() takes this flag as proof that the brushes, pens and texts above
    // exist.
    created_ = true;
}

void SatellitesPane::destroy() {
    // Stops further drawing; the brushes, pens and texts stay in their members until create()
    // assigns them anew.
    created_ = false;
}

void SatellitesPane::refresh() {
    if (surface_ != nullptr) {
        surface_->refresh_now();
    }
}

void SatellitesPane::draw(platform::DrawContext& dc) {
    if (surface_ == nullptr || !created_) {
        return;
    }
    const int width = surface_->page_width();
    const int height = surface_->page_height();
    const int sx = ui::scale_x(1);
    const int sy = ui::scale_y(1);
    const SatellitesLayout l = SatellitesLayout::of(width, height, sx, sy);
    const ui::DrawingObjects& objects = ui::drawing_objects();
    // The previous pen, brush and font are kept here and selected again at the end, so the caller
    // gets its context back with them in place.
    const platform::Pen old_pen = dc.select_pen(outline_);
    const platform::Brush old_brush = dc.select_brush(sky_);
    const platform::Font old_font = dc.select_font(objects.font_12);

    dc.fill_rect({0, 0, width, height}, background_);

    // The sky: the horizon, 45 degrees of elevation and the zenith.
    const int cx = l.centre_x;
    const int cy = l.centre_y;
    const int r = l.radius;
    circle(dc, cx, cy, r);
    dc.select_pen(elevation_);
    // Without a fill, the inner circle leaves the sky colour showing. Half the radius stands for
    // 45 degrees because the distance from the centre grows evenly as elevation falls.
    dc.select_brush(platform::null_brush());
    circle(dc, cx, cy, r / 2);
    dc.select_brush(platform::solid_brush(rgb(0, 0, 255)));
    circle(dc, cx, cy, 1);
    dc.select_pen(outline_);

    using platform::DT_BOTTOM;
    using platform::DT_CENTER;
    ui::draw_text_halo(dc, cx, cy - r + 4 * sy, north_, DT_CENTER | DT_BOTTOM, rgb(0, 0, 255));
    ui::draw_text_halo(dc, cx, cy + r - 2 * sy, south_, DT_CENTER, rgb(255, 0, 0));
    ui::draw_text_halo(dc, cx + r, cy + 6 * sy, east_, DT_CENTER | DT_BOTTOM, rgb(0, 0, 0));
    ui::draw_text_halo(dc, cx - r, cy + 6 * sy, west_, DT_CENTER | DT_BOTTOM, rgb(0, 0, 0));

    // The bar area shades from white at the baseline to black at the top.
    const int bars_left = l.bar_left + l.bar_inset;
    for (int k = 0; k < l.bar_height; ++k) {
        // One row of pixels per step: in an area 50 high, row 0 takes brush 0 and row 49 takes
        // brush 31. The test avoids dividing by zero when the area is a single row.
        const int grey = l.bar_height > 1 ? 31 * k / (l.bar_height - 1) : 0;
        dc.fill_rect({bars_left, l.baseline - k - 1, bars_left + l.bar_width, l.baseline - k},
                     greys_[static_cast<std::size_t>(grey)]);
    }

    // The satellites: a mark in the sky and a bar of signal strength each.
    dc.set_background_mode(platform::BackgroundMode::transparent);
    dc.set_text_colour(rgb(0, 0, 0));
    const int mark = 4 * sy;
    const int m = l.bar_width / (2 * k_bars);
    const GpsState& state = gps_state();
    std::array<SatelliteInfo, k_max_satellites_in_view> sky;
    const int count = state.copy_satellites(sky.data(), static_cast<int>(sky.size()));
    for (int i = 0; i < count; ++i) {
        const SatelliteInfo& s = sky[static_cast<std::size_t>(i)];
        // Still 90 times the distance in pixels; the division follows below, before rounding. With
        // a radius of 90, elevation 30 and azimuth 90 give 60 * 90 / 90 = 60 pixels to the right
        // of the centre. The cosine is subtracted from cy because north is up while y grows
        // downwards.
        const float d = static_cast<float>(90 - s.elevation) * static_cast<float>(r);
        const float azimuth = static_cast<float>(s.azimuth) * k_radians_per_degree;
        const int x = cx + static_cast<int>(std::floor(util::fast_sin(azimuth) * d / 90 + 0.5f));
        const int y = cy - static_cast<int>(std::floor(util::fast_cos(azimuth) * d / 90 + 0.5f));
        dc.select_brush(greys_[static_cast<std::size_t>(mark_grey(s.snr))]);
        circle(dc, x, y, mark);
        ui::draw_text_at(dc, x, y + mark + 1, platform::format(u"%02d", s.number), DT_CENTER);
    }
    std::array<int, k_bars> chosen{};
    const int bars = bar_satellites(sky.data(), count, chosen);
    for (int slot_index = 0; slot_index < bars; ++slot_index) {
        const SatelliteInfo& s = sky[static_cast<std::size_t>(chosen[slot_index])];
        // Multiplying before dividing spreads the leftover pixels over the slots, instead of
        // leaving them all as a gap at the right end.
        const int slot = bars_left + slot_index * l.bar_width / k_bars;
        // The bar takes half its slot and sits in the middle: with m = 10, a slot of 20 pixels has
        // its bar from 5 to 15.
        const int left = slot + m - m / 2;
        // A strength of 100 fills the height, so 40 in an area 50 high gives a bar of 20 pixels.
        // The 64-bit product cannot overflow.
        const int top = l.baseline - static_cast<int>(std::int64_t{s.snr} * l.bar_height / 100);
        dc.fill_rect({left, top, left + m, l.baseline}, bar_);
        const std::u16string number = platform::format(u"%02d", s.number);
        const int room = l.bar_width / k_bars - 2 * sx;
        dc.select_font(bar_label_font(dc, objects.font_12, number, room));
        ui::draw_text_at(dc, slot + m, l.baseline + 2 * sy, number, DT_CENTER);
        // The next label is measured in the selected font, so a narrowed one must not stay in
        // place.
        dc.select_font(objects.font_12);
    }

    // Position and fix quality.
    dc.select_font(objects.font_14);
    const GpsFix fix = state.snapshot();
    const bool positioned = fix.has(Position);
    const std::u16string latitude = positioned ? nav::formatLatitude(fix.latitude) : u"-";
    const std::u16string longitude = positioned ? nav::formatLongitude(fix.longitude) : u"-";
    const std::u16string quality = fix_text(fix);
    const std::u16string* const lines[][2] = {
        {&latitude_label_, &latitude}, {&longitude_label_, &longitude}, {&fix_label_, &quality}};
    int y = l.first_line;
    for (const auto& line : lines) {
        ui::draw_text_at(dc, l.label_x, y, *line[0], 0);
        ui::draw_text_at(dc, l.value_x, y, *line[1], 0);
        y += l.line_step;
    }

    // A count of -1 is not shown even if the fix marks the field as present.
    if (fix.has(SatellitesUsed) && fix.satellitesUsed != -1) {
        ui::draw_text_halo(dc, l.used_x, l.used_y,
                           platform::format(used_format_, fix.satellitesUsed), 0, rgb(255, 0, 0));
    }
    ui::draw_text_halo(dc, 10 * sx, height - 18 * sy, state.statusText(), 0, rgb(0, 0, 128));

    dc.select_font(old_font);
    dc.select_brush(old_brush);
    dc.select_pen(old_pen);
}

// The page is built on the first call, and every caller shares that one object.
SatellitesPane& satellites_page() {
    static SatellitesPane page;
    return page;
}

}  // namespace tarvo::gps
