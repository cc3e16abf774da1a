#pragma once

// The drawing context over an Image, painted with Qt. It keeps the
// handheld's semantics (exclusive edges, selection handing back the previous
// object, brush origin in device pixels, background mode for text and dashed
// pens) so the program's drawing code reads as it was written. The image must
// outlive the context; draw on an image with one context at a time.

#include <memory>

#include "platform/draw/draw_context.h"

namespace tarvo::platform {

class QtDrawContext final : public DrawContext {
  public:
    explicit QtDrawContext(Image& target);
    ~QtDrawContext() override;
    QtDrawContext(const QtDrawContext&) = delete;
    QtDrawContext& operator=(const QtDrawContext&) = delete;

    Pen select_pen(const Pen& pen) override;
    Brush select_brush(const Brush& brush) override;
    Font select_font(const Font& font) override;
    const Pen& pen() const override;
    const Brush& brush() const override;
    const Font& font() const override;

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
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tarvo::platform
