#pragma once

// The satellites page: the sky view of the satellites in view with a signal
// bar for each, the position, the fix quality, the number of satellites used
// and the receiver's status text, all as the GPS state last had them.

#include <array>
#include <string>

#include "gps/gps_fix.h"
#include "platform/draw/brush.h"
#include "platform/draw/pen.h"
#include "ui/page_surface.h"
#include "ui/pane.h"

namespace tarvo::gps {

inline constexpr int k_text_satellites_title = 2203;

class SatellitesPane final : public ui::Pane {
  public:
    // The window the page lives in; set before create.
    void set_surface(ui::PageSurface* surface) { surface_ = surface; }

    int title_text_id() const override { return k_text_satellites_title; }
    void create() override;
    void destroy() override;
    void draw(platform::DrawContext& dc) override;

    void on_status_changed() override { refresh(); }
    void on_fix_changed() override { refresh(); }
    void on_satellites_changed() override { refresh(); }

    // The grey of a satellite's mark: white for no signal, darker as it
    // grows, black above 98.
    static int mark_grey(int snr);

    static constexpr int k_bars = 12;  // across the bar area
    // Which of `count` satellites get the bars, in slot order: every one
    // while they fit; of more (a receiver of several satellite systems) the
    // twelve strongest, in the order of the list. Answers how many bars.
    static int bar_satellites(const SatelliteInfo* satellites, int count,
                              std::array<int, k_bars>& chosen);

  private:
    void refresh();

    ui::PageSurface* surface_ = nullptr;
    bool created_ = false;
    platform::Brush background_;
    platform::Brush sky_;
    platform::Brush bar_;
    platform::Pen outline_;
    platform::Pen elevation_;
    std::array<platform::Brush, 32> greys_;  // 0 white ... 31 black
    std::u16string north_, south_, east_, west_;
    std::u16string latitude_label_, longitude_label_, fix_label_, used_format_;
};

// The page of this program.
SatellitesPane& satellites_page();

}  // namespace tarvo::gps
