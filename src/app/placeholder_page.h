#pragma once

// A page whose content comes with a later part of the program: it shows its
// title and nothing that could be mistaken for data.

#include "app/pane.h"

namespace tarvo::app {

class PlaceholderPage : public Pane {
  public:
    explicit PlaceholderPage(int title_text_id, bool zoomable = false)
        : title_text_id_(title_text_id), zoomable_(zoomable) {}

    int title_text_id() const override { return title_text_id_; }
    bool can_zoom() const override { return zoomable_; }
    void draw(platform::DrawContext& dc) override;

  private:
    int title_text_id_;
    bool zoomable_;
};

}  // namespace tarvo::app
