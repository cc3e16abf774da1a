#pragma once

// A page of the main window. Every page is one static object; the main
// window forwards drawing, stylus input, zoom keys, ticks, receiver notices
// and the commands it does not handle itself to the current page. An
// operation a page does not implement does nothing.

namespace tarvo::platform {
class DrawContext;
}

namespace tarvo::ui {

class Pane {
  public:
    virtual ~Pane() = default;

    virtual void create() {}
    virtual void destroy() {}
    virtual int title_text_id() const = 0;
    virtual void activate() {}
    virtual void deactivate() {}
    virtual bool uses_back_buffer() const { return true; }
    virtual void draw(platform::DrawContext& dc) = 0;

    virtual void on_status_changed() {}
    virtual void on_fix_changed() {}
    virtual void on_position_changed() {}
    virtual void on_satellites_changed() {}
    virtual void on_tick() {}

    virtual void on_pen_down(int /*x*/, int /*y*/) {}
    virtual void on_pen_move(int /*x*/, int /*y*/) {}
    virtual void on_pen_up(int /*x*/, int /*y*/) {}
    virtual void on_tap_and_hold(int /*x*/, int /*y*/) {}
    virtual void on_resize() {}
    virtual void on_timer(int /*timer_id*/) {}
    virtual void on_command(int /*command_id*/) {}

    virtual bool can_zoom() const { return false; }
    virtual void zoom_in() {}
    virtual void zoom_out() {}
};

}  // namespace tarvo::ui
