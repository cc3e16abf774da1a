#pragma once

// The drawing operations the program uses, in plain types, with the semantics
// of the handheld platform's graphics: a selected pen, brush and font that
// selection hands back, text colour, background mode and colour (for text and
// the gaps of dashed pens), brush origin, viewport origin. Rectangles exclude
// their right and bottom edges. Core rendering code draws through this
// interface without knowing the painter behind it.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/draw/brush.h"
#include "platform/draw/colour.h"
#include "platform/draw/font.h"
#include "platform/draw/geometry.h"
#include "platform/draw/pen.h"
#include "platform/draw/text_flags.h"

namespace tarvo::platform {

class Image;

enum class BackgroundMode { transparent, opaque };

// How the pen combines with what is already there.
enum class PenMode { copy, xor_pen };

class DrawContext {
  public:
    virtual ~DrawContext() = default;

    // The selected objects; each selection returns the previous one. A fresh
    // context has a black one-pixel pen, a white brush and system_font(1).
    virtual Pen select_pen(const Pen& pen) = 0;
    virtual Brush select_brush(const Brush& brush) = 0;
    virtual Font select_font(const Font& font) = 0;
    virtual const Pen& pen() const = 0;
    virtual const Brush& brush() const = 0;
    virtual const Font& font() const = 0;

    // Each setter returns the previous value. Fresh: black text, white
    // background, opaque background mode, copy pen mode, origins 0, 0.
    virtual Colour set_text_colour(Colour colour) = 0;
    virtual Colour set_background_colour(Colour colour) = 0;
    virtual BackgroundMode set_background_mode(BackgroundMode mode) = 0;
    virtual PenMode set_pen_mode(PenMode mode) = 0;
    // In device pixels, not moved by the viewport origin: pattern pixel
    // (0, 0) lies at the origin and repeats every pattern width and height.
    virtual Point set_brush_origin(Point origin) = 0;
    // Logical (0, 0) is drawn at this device point.
    virtual Point set_viewport_origin(Point origin) = 0;
    // Smooth edges for geometry (not part of the handheld's graphics, which
    // never smoothed; text follows its font's quality instead). Off when fresh.
    virtual bool set_smoothing(bool on) = 0;

    // Filled with the given brush, no outline, right and bottom excluded.
    virtual void fill_rect(const Rect& rect, const Brush& brush) = 0;
    // Outlined with the pen and filled with the brush; together they cover
    // left ... right - 1 and top ... bottom - 1. With the null pen the fill
    // covers one pixel less each way, as the handheld's graphics did.
    virtual void rectangle(const Rect& rect) = 0;
    // The ellipse inscribed in the rectangle, pen and brush as above.
    virtual void ellipse(const Rect& rect) = 0;
    // Closed, filled with the brush (alternate filling), outlined with the pen.
    virtual void polygon(std::span<const Point> points) = 0;
    // Open line through the points with the pen.
    virtual void polyline(std::span<const Point> points) = 0;

    // Text in the selected font and text colour, with the DT_* layout flags.
    // Returns the height of the text drawn; with DT_CALCRECT nothing is drawn
    // and the rectangle is widened or narrowed to the text's extent.
    virtual int draw_text(Rect& rect, std::u16string_view text, std::uint32_t flags) = 0;
    // Width and height of the text as one line in the selected font.
    virtual Size text_extent(std::u16string_view text) = 0;
    // How many characters of the text fit into max_width as one line.
    virtual int text_fit(std::u16string_view text, int max_width) = 0;

    // An image drawn with its alpha over the picture, its top-left corner at
    // (x, y), stretched to width x height (0 = the image's own size).
    virtual void draw_icon(int x, int y, const Image& icon, int width = 0, int height = 0) = 0;
    // Copies width x height pixels of source from (source_x, source_y) to
    // (x, y), replacing what was there.
    virtual void blit(int x, int y, int width, int height, const Image& source, int source_x,
                      int source_y) = 0;
    virtual void set_pixel(int x, int y, Colour colour) = 0;
};

}  // namespace tarvo::platform
