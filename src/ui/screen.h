#pragma once

// A screen the program draws and lays out for: its size in pixels and the
// scale factors (pixels per inch divided by 96, so 1 or 2).

namespace tarvo::ui {

struct ScreenMetrics {
    int width = 240;
    int height = 320;
    int scale_x = 1;
    int scale_y = 1;

    bool landscape() const { return width > height; }
};

}  // namespace tarvo::ui
