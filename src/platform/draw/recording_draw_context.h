#pragma once

// A drawing context that writes down every call with its arguments and the
// state it was made in (selected pen, brush and font, colours, modes,
// origins), so tests can assert what was drawn without comparing pixels.
// Optionally it passes every call on to another context, which then also
// measures the texts; on its own it measures with fixed metrics: every
// character is half the font's pixel height wide and a line is the pixel
// height high (12 for a font of height 0).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/draw_context.h"

namespace tarvo::platform {

enum class DrawOp {
    select_pen,
    select_brush,
    select_font,
    set_text_colour,
    set_background_colour,
    set_background_mode,
    set_pen_mode,
    set_brush_origin,
    set_viewport_origin,
    set_smoothing,
    fill_rect,
    rectangle,
    ellipse,
    polygon,
    polyline,
    draw_text,
    draw_icon,
    blit,
    set_pixel,
};

// True for the calls that put pixels on the picture.
bool is_drawing(DrawOp op);

struct DrawCall {
    DrawOp op = DrawOp::fill_rect;
    Rect rect;                  // fill_rect, rectangle, ellipse, draw_text (as passed), icon, blit
    std::vector<Point> points;  // polygon, polyline; set_pixel, origins and blit source: one point
    std::u16string text;        // draw_text
    std::uint32_t flags = 0;    // draw_text
    Colour colour;              // set_pixel, set_*_colour
    Size image_size;            // draw_icon, blit: the size of the image passed

    // The context's state when the call was made; for fill_rect the brush is
    // the one passed, for select_* the object selected.
    Pen pen;
    Brush brush;
    Font font;
    Colour text_colour;
    Colour background_colour;
    BackgroundMode background_mode = BackgroundMode::opaque;
    PenMode pen_mode = PenMode::copy;
    Point brush_origin;
    Point viewport_origin;
    bool smoothing = false;
};

class RecordingDrawContext final : public DrawContext {
  public:
    // target: a context that also receives every call, or null.
    explicit RecordingDrawContext(DrawContext* target = nullptr);

    const std::vector<DrawCall>& calls() const { return calls_; }
    // Only the calls that draw, in order.
    std::vector<DrawCall> drawings() const;
    void clear() { calls_.clear(); }

    Pen select_pen(const Pen& pen) override;
    Brush select_brush(const Brush& brush) override;
    Font select_font(const Font& font) override;
    const Pen& pen() const override { return pen_; }
    const Brush& brush() const override { return brush_; }
    const Font& font() const override { return font_; }

    Colour set_text_colour(Colour colour) override;
    Colour set_background_colour(Colour colour) override;
    BackgroundMode set_background_mode(BackgroundMode mode) override;
    PenMode set_pen_mode(PenMode mode) override;
    Point set_brush_origin(Point origin) override;
    Point set_viewport_origin(Point origin) override;
    bool set_smoothing(bool on) override;

    void fill_rect(const Rect& rect, const Brush& brush) override;
    void rectangle(const Rect& rect) override;
    void ellipse(const Rect& rect) override;
    void polygon(std::span<const Point> points) override;
    void polyline(std::span<const Point> points) override;

    int draw_text(Rect& rect, std::u16string_view text, std::uint32_t flags) override;
    Size text_extent(std::u16string_view text) override;
    int text_fit(std::u16string_view text, int max_width) override;

    void draw_icon(int x, int y, const Image& icon, int width, int height) override;
    void blit(int x, int y, int width, int height, const Image& source, int source_x,
              int source_y) override;
    void set_pixel(int x, int y, Colour colour) override;

  private:
    DrawCall& record(DrawOp op);
    int line_height() const;

    DrawContext* target_;
    std::vector<DrawCall> calls_;
    Pen pen_;
    Brush brush_;
    Font font_;
    Colour text_colour_ = rgb(0, 0, 0);
    Colour background_colour_ = rgb(255, 255, 255);
    BackgroundMode background_mode_ = BackgroundMode::opaque;
    PenMode pen_mode_ = PenMode::copy;
    Point brush_origin_;
    Point viewport_origin_;
    bool smoothing_ = false;
};

}  // namespace tarvo::platform
