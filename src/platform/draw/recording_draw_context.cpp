/*
 * Keeps its own copy of the drawing state, appends a snapshot of it for each drawing or
 * state-changing call, and then forwards that call when a target is present. The setters change
 * the state before calling record(), so an entry shows the state after the change, while the value
 * returned is the one held before. Measuring calls add no entry: the target answers them if there
 * is one, otherwise fixed metrics based on line_height() do. The snapshots accumulate in calls_,
 * from which drawings() picks out those that is_drawing() accepts.
 */
#include "platform/draw/recording_draw_context.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/draw/image.h"

namespace tarvo::platform {

bool is_drawing(DrawOp op) {
    switch (op) {
        case DrawOp::fill_rect:
        case DrawOp::rectangle:
        case DrawOp::ellipse:
        case DrawOp::polygon:
        case DrawOp::polyline:
        case DrawOp::draw_text:
        case DrawOp::draw_icon:
        case DrawOp::blit:
        case DrawOp::set_pixel:
            return true;
        // State changes land here, and so would a newly added DrawOp: it stays out of drawings()
        // until it gets a case above.
        default:
            return false;
    }
}

// The target is kept as a plain pointer and not owned, so it must outlive this object. Its current
// selections are not read: the first select_brush() returns the white brush set here, whatever the
// target holds.
RecordingDrawContext::RecordingDrawContext(DrawContext* target)
    : target_(target), brush_(solid_brush(rgb(255, 255, 255))), font_(system_font(1)) {}

// Returns copies, so the result stays usable after clear() or further recording.
std::vector<DrawCall> RecordingDrawContext::drawings() const {
    std::vector<DrawCall> result;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result),
                 [](const DrawCall& call) { return is_drawing(call.op); });
    return result;
}

// The returned reference points into calls_, so the caller must fill in its arguments before
// anything else is recorded; the next emplace_back may move the entries.
DrawCall& RecordingDrawContext::record(DrawOp op) {
    DrawCall& call = calls_.emplace_back();
    call.op = op;
    call.pen = pen_;
    call.brush = brush_;
    call.font = font_;
    call.text_colour = text_colour_;
    call.background_colour = background_colour_;
    call.background_mode = background_mode_;
    call.pen_mode = pen_mode_;
    call.brush_origin = brush_origin_;
    call.viewport_origin = viewport_origin_;
    call.smoothing = smoothing_;
    return call;
}

Pen RecordingDrawContext::select_pen(const Pen& pen) {
    Pen previous = std::exchange(pen_, pen);
    record(DrawOp::select_pen);
    if (target_ != nullptr) {
        target_->select_pen(pen);
    }
    // This is the recorder's own previous pen; what the target returns is dropped, so results are
    // the same with or without a target.
    return previous;
}

Brush RecordingDrawContext::select_brush(const Brush& brush) {
    Brush previous = std::exchange(brush_, brush);
    record(DrawOp::select_brush);
    if (target_ != nullptr) {
        target_->select_brush(brush);
    }
    return previous;
}

Font RecordingDrawContext::select_font(const Font& font) {
    Font previous = std::exchange(font_, font);
    record(DrawOp::select_font);
    if (target_ != nullptr) {
        target_->select_font(font);
    }
    return previous;
}

Colour RecordingDrawContext::set_text_colour(Colour colour) {
    Colour previous = std::exchange(text_colour_, colour);
    record(DrawOp::set_text_colour).colour = colour;
    if (target_ != nullptr) {
        target_->set_text_colour(colour);
    }
    return previous;
}

Colour RecordingDrawContext::set_background_colour(Colour colour) {
    Colour previous = std::exchange(background_colour_, colour);
    record(DrawOp::set_background_colour).colour = colour;
    if (target_ != nullptr) {
        target_->set_background_colour(colour);
    }
    return previous;
}

BackgroundMode RecordingDrawContext::set_background_mode(BackgroundMode mode) {
    BackgroundMode previous = std::exchange(background_mode_, mode);
    // The new mode needs no argument field, as the snapshot already holds it in background_mode.
    record(DrawOp::set_background_mode);
    if (target_ != nullptr) {
        target_->set_background_mode(mode);
    }
    return previous;
}

PenMode RecordingDrawContext::set_pen_mode(PenMode mode) {
    PenMode previous = std::exchange(pen_mode_, mode);
    record(DrawOp::set_pen_mode);
    if (target_ != nullptr) {
        target_->set_pen_mode(mode);
    }
    return previous;
}

Point RecordingDrawContext::set_brush_origin(Point origin) {
    Point previous = std::exchange(brush_origin_, origin);
    // Later drawing entries keep their coordinates as passed; neither origin is added to them, but
    // both are in the snapshot.
    record(DrawOp::set_brush_origin).points = {origin};
    if (target_ != nullptr) {
        target_->set_brush_origin(origin);
    }
    return previous;
}

Point RecordingDrawContext::set_viewport_origin(Point origin) {
    Point previous = std::exchange(viewport_origin_, origin);
    record(DrawOp::set_viewport_origin).points = {origin};
    if (target_ != nullptr) {
        target_->set_viewport_origin(origin);
    }
    return previous;
}

bool RecordingDrawContext::set_smoothing(bool on) {
    bool previous = std::exchange(smoothing_, on);
    record(DrawOp::set_smoothing);
    if (target_ != nullptr) {
        target_->set_smoothing(on);
    }
    return previous;
}

void RecordingDrawContext::fill_rect(const Rect& rect, const Brush& brush) {
    DrawCall& call = record(DrawOp::fill_rect);
    call.rect = rect;
    // Replaces the selected brush in this entry only. brush_ is untouched, so the next entry shows
    // the selected brush again.
    call.brush = brush;
    if (target_ != nullptr) {
        target_->fill_rect(rect, brush);
    }
}

void RecordingDrawContext::rectangle(const Rect& rect) {
    record(DrawOp::rectangle).rect = rect;
    if (target_ != nullptr) {
        target_->rectangle(rect);
    }
}

void RecordingDrawContext::ellipse(const Rect& rect) {
    record(DrawOp::ellipse).rect = rect;
    if (target_ != nullptr) {
        target_->ellipse(rect);
    }
}

void RecordingDrawContext::polygon(std::span<const Point> points) {
    // The span does not own its points, so they are copied for the entry to outlast the caller's
    // array.
    record(DrawOp::polygon).points.assign(points.begin(), points.end());
    if (target_ != nullptr) {
        target_->polygon(points);
    }
}

void RecordingDrawContext::polyline(std::span<const Point> points) {
    record(DrawOp::polyline).points.assign(points.begin(), points.end());
    if (target_ != nullptr) {
        target_->polyline(points);
    }
}

int RecordingDrawContext::line_height() const {
    // A height may be negative, so its size is what counts: -11 gives 11.
    return font_.height == 0 ? 12 : std::abs(font_.height);
}

int RecordingDrawContext::draw_text(Rect& rect, std::u16string_view text, std::uint32_t flags) {
    DrawCall& call = record(DrawOp::draw_text);
    // Copied before forwarding or measuring, because DT_CALCRECT may change the caller's rect and
    // the entry must keep it as passed.
    call.rect = rect;
    call.text = std::u16string(text);
    call.flags = flags;
    if (target_ != nullptr) {
        return target_->draw_text(rect, text, flags);
    }
    // Without a target, lines come only from newline characters and long text is not wrapped. At
    // font height 12, "a\nb" gives 2 lines and a height of 24, or 1 line and 12 with
    // DT_SINGLELINE.
    const int lines = (flags & DT_SINGLELINE)
                          ? 1
                          : 1 + static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
    const int height = lines * line_height();
    if (flags & DT_CALCRECT) {
        // The left and top edges stay fixed. At font height 12, "abc" in a rect starting at (5,
        // 10) gets right = 5 + 18 = 23 and bottom = 10 + 12 = 22.
        rect.right = rect.left + text_extent(text).width;
        rect.bottom = rect.top + height;
    }
    return height;
}

Size RecordingDrawContext::text_extent(std::u16string_view text) {
    if (target_ != nullptr) {
        return target_->text_extent(text);
    }
    return Size{static_cast<int>(text.size()) * (line_height() / 2), line_height()};
}

int RecordingDrawContext::text_fit(std::u16string_view text, int max_width) {
    if (target_ != nullptr) {
        return target_->text_fit(text, max_width);
    }
    // A line height of 1 halves to 0, so the minimum of 1 prevents a division by zero below.
    const int width = std::max(1, line_height() / 2);
    // Only whole characters count: at line height 12 each is 6 wide, so a max_width of 20 fits 3.
    // A negative width gives 0, and the result never exceeds the text length.
    return std::clamp(max_width / width, 0, static_cast<int>(text.size()));
}

void RecordingDrawContext::draw_icon(int x, int y, const Image& icon, int width, int height) {
    DrawCall& call = record(DrawOp::draw_icon);
    call.image_size = Size{icon.width(), icon.height()};
    // A width or height of zero or less means the icon's own size, decided separately for each. A
    // 16 by 16 icon at (10, 20) with both 0 is recorded as (10, 20, 26, 36), while the target
    // still receives the zeros.
    const int w = width > 0 ? width : icon.width();
    const int h = height > 0 ? height : icon.height();
    call.rect = Rect{x, y, x + w, y + h};
    if (target_ != nullptr) {
        target_->draw_icon(x, y, icon, width, height);
    }
}

void RecordingDrawContext::blit(int x, int y, int width, int height, const Image& source,
                                int source_x, int source_y) {
    DrawCall& call = record(DrawOp::blit);
    // The rect is the destination and the single point is the top left corner in the source.
    // Neither is clipped to the source's size, which is stored beside them for comparison.
    call.rect = Rect{x, y, x + width, y + height};
    call.points = {Point{source_x, source_y}};
    call.image_size = Size{source.width(), source.height()};
    if (target_ != nullptr) {
        target_->blit(x, y, width, height, source, source_x, source_y);
    }
}

void RecordingDrawContext::set_pixel(int x, int y, Colour colour) {
    DrawCall& call = record(DrawOp::set_pixel);
    call.points = {Point{x, y}};
    call.colour = colour;
    if (target_ != nullptr) {
        target_->set_pixel(x, y, colour);
    }
}

}  // namespace tarvo::platform
