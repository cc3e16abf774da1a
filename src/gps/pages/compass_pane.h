#pragma once

// The compass page: a dial turned so that the direction of travel points up,
// with a needle whose blue half points north. The direction is the course of
// the last fix; without one the dial has no needle.

#include "ui/page_surface.h"
#include "ui/pane.h"

namespace tarvo::gps {

inline constexpr int k_text_compass_title = 2202;

class CompassPane final : public ui::Pane {
  public:
    // The window the page lives in; set before the page is drawn.
    void set_surface(ui::PageSurface* surface) { surface_ = surface; }

    int title_text_id() const override { return k_text_compass_title; }
    void draw(platform::DrawContext& dc) override;
    void on_fix_changed() override;

  private:
    ui::PageSurface* surface_ = nullptr;
};

// The page of this program.
CompassPane& compass_page();

}  // namespace tarvo::gps
