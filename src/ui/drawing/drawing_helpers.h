#pragma once

// Arrows, compass needles, lines and text anchored at a point, drawn with the
// shared objects. The helpers never create or free drawing objects.

#include <cstdint>
#include <string_view>

#include "platform/draw/colour.h"
#include "platform/draw/draw_context.h"

namespace tarvo::ui {

// A filled seven-point arrow with the context's pen and brush: half length
// c, shaft half width d, head size e, tip towards angle_degrees (0 = right,
// 90 = down, as screen y grows downwards).
void draw_arrow(platform::DrawContext& dc, int centre_x, int centre_y, float angle_degrees, int c,
                int d, int e);

// Two triangles on a common base through the centre: the half towards
// angle_degrees (clockwise from straight up) blue, the other half red, both
// outlined with pen_black. Leaves pen_black and the red brush selected.
void draw_needle(platform::DrawContext& dc, int centre_x, int centre_y, int c, int d,
                 float angle_degrees);

// One segment with the current pen.
void draw_line(platform::DrawContext& dc, int x1, int y1, int x2, int y2);

// One line of text anchored at (x, y): DT_RIGHT ends it at x, DT_CENTER
// centres it on x, else it starts at x; DT_BOTTOM puts its bottom at y,
// DT_VCENTER centres it on y, else its top is at y. No clipping, no prefixes.
void draw_text_at(platform::DrawContext& dc, int x, int y, std::u16string_view text,
                  std::uint32_t flags);

// The text in colour over a white halo (the text at the four diagonal
// neighbours), readable on any map; leaves the background transparent.
void draw_text_halo(platform::DrawContext& dc, int x, int y, std::u16string_view text,
                    std::uint32_t flags, platform::Colour colour);

}  // namespace tarvo::ui
