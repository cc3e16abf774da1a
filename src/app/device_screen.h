#pragma once

// The screen the program runs on. The main window stands for the device's
// screen: TARVO_SCREEN=WxH emulates a fixed one of that size, and
// TARVO_DPI=96|192 (default 96) sets the scale factors (dpi / 96). Without
// TARVO_SCREEN the window is a desktop window of its own size (240 x 320 at
// first), and the screen is whatever size the user gives it.

#include <string_view>

namespace tarvo::app {

struct DeviceScreen {
    int width = 240;
    int height = 320;
    int dpi = 96;
    // The size stays as given; a desktop window may be resized and maximised.
    bool fixed = true;

    int scale() const { return dpi / 96 < 1 ? 1 : dpi / 96; }

    // From "480x640" and "192"; anything unreadable keeps the default. An
    // empty size is a desktop window.
    static DeviceScreen parse(std::string_view size, std::string_view dpi);
    static DeviceScreen from_environment();
};

}  // namespace tarvo::app
