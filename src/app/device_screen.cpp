/*
 * Turns two texts into a screen description, falling back to the struct's defaults for what it
 * rejects. Size and dpi are judged separately.
 */
#include "app/device_screen.h"

#include <charconv>
#include <cstdlib>

namespace tarvo::app {

namespace {

bool read_int(std::string_view text, int& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be one positive number: "480" passes, "480px" and "0" do not.
    if (ec != std::errc() || end != text.data() + text.size() || v <= 0) {
        return false;
    }
    out = v;
    return true;
}

}  // namespace

DeviceScreen DeviceScreen::parse(std::string_view size, std::string_view dpi) {
    DeviceScreen screen;
    // Even a size rejected below makes the screen fixed: "50x640" gives a fixed 240 x 320.
    screen.fixed = !size.empty();
    const auto x = size.find('x');
    int w = 0, h = 0;
    if (x != std::string_view::npos && read_int(size.substr(0, x), w) &&
        read_int(size.substr(x + 1), h) && w >= 100 && h >= 100 && w <= 8192 && h <= 8192) {
        screen.width = w;
        screen.height = h;
    }
    int d = 0;
    if (read_int(dpi, d) && (d == 96 || d == 192)) {
        screen.dpi = d;
    }
    return screen;
}

DeviceScreen DeviceScreen::from_environment() {
    const char* size = std::getenv("TARVO_SCREEN");
    const char* dpi = std::getenv("TARVO_DPI");
    return parse(size ? size : "", dpi ? dpi : "");
}

}  // namespace tarvo::app
