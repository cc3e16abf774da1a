/*
 * Draws a gauge cell in layers: the frame, the caption, then whatever the type's gauge paints, by
 * default a value with its unit. The small flag picks both the layout table and the font set, so
 * text and positions stay matched. The shared fonts and brush must be created before the first
 * cell is drawn. Font heights are scaled once, at creation, while layout numbers are scaled on
 * each use.
 */
#include "gauges/gauge_drawing.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "gauges/gauge.h"
#include "platform/draw/colour.h"
#include "platform/draw/pen.h"
#include "platform/draw/text_flags.h"
#include "ui/drawing/drawing_helpers.h"
#include "ui/drawing/drawing_objects.h"

namespace tarvo::gauges {

namespace {

using platform::rgb;

constexpr platform::Colour k_caption_colour = rgb(96, 96, 96);
constexpr platform::Colour k_black = rgb(0, 0, 0);
constexpr platform::Colour k_white = rgb(255, 255, 255);
constexpr platform::Colour k_light_grey = rgb(247, 247, 247);

// Everything about a cell that depends on its size, in 96-dpi units.
struct CellLayout {
    int width;
    int height;
    platform::Point caption;  // top-left corner of the caption
    int value_left;
    int value_room;  // for the value and its unit together
    int value_bottom;
    int reduced_raise;  // how much higher a value in the reduced font sits
    int unit_gap;       // from the end of the value to the unit, plus value_left
    int unit_bottom;
    int arrow_width;
};

// The text room leaves equal margins: 4 + 72 + 4 = 80 small, 10 + 100 + 10 = 120 big. The unit gap
// includes the left margin, so 6 puts the unit 2 units after a value that starts at 4.
constexpr CellLayout k_small_cell{80, 33, {4, 3}, 4, 72, 31, 1, 6, 30, 4};
constexpr CellLayout k_big_cell{120, 52, {10, 5}, 10, 100, 45, 0, 13, 44, 6};

const CellLayout& layout(bool small) {
    return small ? k_small_cell : k_big_cell;
}

// One font role in both cell sizes; the member pointer names the GaugeFonts field to fill, so one
// loop builds both sets.
struct FontRow {
    int small_height;  // cell height at 96 dpi
    int big_height;
    int weight;
    platform::Font GaugeFonts::*font;
};

constexpr FontRow k_fonts[] = {
    {11, 14, platform::k_weight_normal, &GaugeFonts::caption},
    {17, 23, platform::k_weight_bold, &GaugeFonts::value},
    {13, 20, platform::k_weight_bold, &GaugeFonts::reduced_value},
    {13, 17, platform::k_weight_normal, &GaugeFonts::unit},
};

GaugeDrawingObjects& shared_objects() {
    static GaugeDrawingObjects objects;
    return objects;
}

platform::Font tahoma(int height, int weight) {
    platform::Font font;
    font.face = u"Tahoma";
    font.height = height;  // positive: the cell height, leading included
    font.weight = weight;
    return font;
}

const GaugeFonts& fonts(bool small) {
    const GaugeDrawingObjects& objects = shared_objects();
    return small ? objects.small : objects.big;
}

// Leaves the font selected in dc, so the right one must be selected again before drawing another
// text.
int text_width(platform::DrawContext& dc, const platform::Font& font, std::u16string_view text) {
    dc.select_font(font);
    return dc.text_extent(text).width;
}

}  // namespace

CellSize nominal_cell_size(bool small) {
    const CellLayout& cell = layout(small);
    return CellSize{ui::scale_x(cell.width), ui::scale_y(cell.height)};
}

void create_gauge_drawing_objects(const ui::ScreenMetrics& metrics) {
    GaugeDrawingObjects& objects = shared_objects();
    for (const FontRow& row : k_fonts) {
        // With a vertical factor of 2, the value row's 17 and 23 become cell heights 34 and 46.
        objects.small.*row.font = tahoma(row.small_height * metrics.scale_y, row.weight);
        objects.big.*row.font = tahoma(row.big_height * metrics.scale_y, row.weight);
    }
    objects.light_grey = platform::solid_brush(k_light_grey);
}

void delete_gauge_drawing_objects() {
    shared_objects() = GaugeDrawingObjects{};
}

const GaugeDrawingObjects& gauge_drawing_objects() {
    return shared_objects();
}

void Gauge::draw(platform::DrawContext& dc, bool small, int left, int top) const {
    draw_gauge_value(*this, dc, small, left, top);
}

void draw_gauge_cell(platform::DrawContext& dc, bool small, int left, int top, int width,
                     int height, const GaugeType* type, bool white) {
    dc.select_brush(white ? platform::solid_brush(k_white) : shared_objects().light_grey);
    dc.select_pen(platform::solid_pen(1, k_black));
    // The right and bottom edges are exclusive, so the extra pixel puts them on the next cell's
    // left and top lines and neighbours share one border.
    dc.rectangle(platform::Rect{left, top, left + width + 1, top + height + 1});
    if (type == nullptr) {
        return;
    }

    const CellLayout& cell = layout(small);
    dc.set_background_mode(platform::BackgroundMode::transparent);
    dc.set_text_colour(k_caption_colour);
    dc.select_font(fonts(small).caption);
    ui::draw_text_at(dc, left + ui::scale_x(cell.caption.x), top + ui::scale_y(cell.caption.y),
                     type->name, 0);

    if (type->gauge) {
        type->gauge->draw(dc, small, left, top);
    }
}

void draw_gauge_value(const Gauge& gauge, platform::DrawContext& dc, bool small, int left,
                      int top) {
    std::u16string value;
    std::u16string unit;
    value.reserve(k_gauge_text_capacity);
    unit.reserve(k_gauge_text_capacity);
    gauge.get_text(value, unit, k_gauge_text_capacity);
    // A gauge may overrun its buffers; the cell never shows more than they hold.
    if (value.size() > k_gauge_text_capacity) {
        value.resize(k_gauge_text_capacity);
    }
    if (unit.size() > k_gauge_text_capacity) {
        unit.resize(k_gauge_text_capacity);
    }
    if (value.empty()) {
        value = u"-";
    }

    const CellLayout& cell = layout(small);
    const GaugeFonts& cell_fonts = fonts(small);
    dc.set_background_mode(platform::BackgroundMode::transparent);
    dc.set_text_colour(k_black);

    // The unit is measured first because its width comes out of the room left for the value.
    const int unit_width = unit.empty() ? 0 : text_width(dc, cell_fonts.unit, unit);
    const platform::Font* value_font = &cell_fonts.value;
    int value_width = text_width(dc, *value_font, value);
    int raise = 0;
    // At scale 1 a small cell has 72 pixels for both texts: beside a unit 20 wide, a value of 52
    // keeps the normal font and one of 53 takes the reduced font. The width is then measured
    // again, since the unit is placed from the end of the value as drawn.
    if (value_width > ui::scale_x(cell.value_room) - unit_width) {
        value_font = &cell_fonts.reduced_value;
        value_width = text_width(dc, *value_font, value);
        raise = ui::scale_y(cell.reduced_raise);
    }

    dc.select_font(*value_font);
    ui::draw_text_at(dc, left + ui::scale_x(cell.value_left),
                     top + ui::scale_y(cell.value_bottom) - raise, value, platform::DT_BOTTOM);

    if (!unit.empty()) {
        dc.select_font(cell_fonts.unit);
        ui::draw_text_at(dc, left + value_width + ui::scale_x(cell.unit_gap),
                         top + ui::scale_y(cell.unit_bottom), unit, platform::DT_BOTTOM);
    }
}

void draw_trend_arrow(platform::DrawContext& dc, bool small, int left, int top, float rate) {
    const CellSize size = nominal_cell_size(small);
    const int w = ui::scale_x(layout(small).arrow_width);
    const int third = size.height / 3;

    const int centre_x = left + size.width - 2 * w;
    const int centre_y = top + size.height / 2;

    // Computed in double so that a huge or non-finite rate cannot overflow the
    // conversion to int: it is capped at a third of the cell either way.
    const double magnitude = std::fabs(static_cast<double>(rate));
    // At scale 1 a small cell has third = 11 and w = 4: rate 0 gives 0 + 2 + 1 = 3, rate 0.5 gives
    // 6 + 3 = 9, and rate 1 gives 14, capped at 11. The fixed part keeps an arrow visible near
    // zero.
    const double grown = std::floor(third * magnitude + 0.5) + w / 2 + ui::scale_x(1);
    // The negated test also sends NaN to the cap, because any comparison with NaN is false, so it
    // never reaches the cast.
    const int half_length = !(grown < third) ? third : static_cast<int>(grown);

    // The length has lost the sign, so the direction is read from the rate itself; zero counts as
    // a climb.
    const bool descent = rate < 0.0f;
    const ui::DrawingObjects& objects = ui::drawing_objects();
    dc.select_pen(objects.pen_black);
    dc.select_brush(descent ? objects.brush_blue : objects.brush_dark_green);
    ui::draw_arrow(dc, centre_x, centre_y, descent ? 90.0f : -90.0f, half_length, w / 2, w);
}

}  // namespace tarvo::gauges
