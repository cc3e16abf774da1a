#pragma once

// The screen the program runs on. On the desktop the main window stands for
// the device's screen: TARVO_SCREEN=WxH (default 240x320) and
// TARVO_DPI=96|192 (default 96; the scale factors are dpi / 96).

#include <string_view>

namespace tarvo::app {

struct DeviceScreen {
    int width = 240;
    int height = 320;
    int dpi = 96;

    int scale() const { return dpi / 96 < 1 ? 1 : dpi / 96; }

    // From "480x640" and "192"; anything unreadable keeps the default.
    static DeviceScreen parse(std::string_view size, std::string_view dpi);
    static DeviceScreen from_environment();
};

}  // namespace tarvo::app
