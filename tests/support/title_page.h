#pragma once

// A page for tests of the main window: it shows its title and nothing else.

#include "ui/pane.h"

namespace tarvo::app {

class TitlePage : public ui::Pane {
  public:
    explicit TitlePage(int title_text_id, bool zoomable = false)
        : title_text_id_(title_text_id), zoomable_(zoomable) {}

    int title_text_id() const override { return title_text_id_; }
    bool can_zoom() const override { return zoomable_; }
    void draw(platform::DrawContext& dc) override;

  private:
    int title_text_id_;
    bool zoomable_;
};

}  // namespace tarvo::app
