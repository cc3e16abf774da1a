/*
 * Keeps a desktop window's size across runs and passes a changed size on to the layout. The bounds
 * are applied on reading, not on writing, so a stored value is corrected at the next start.
 * Following a size updates the shared screen metrics first and then hands them to the dialogs.
 */
#include "app/window_size.h"

#include <algorithm>
#include <cstdint>

#include "settings/settings.h"
#include "ui/dialog_screen.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::app {

namespace {

// Larger than any screen: a damaged value must not make a window the X
// server refuses.
constexpr std::uint32_t k_max_side = 16384;

// A stored 100 with a minimum of 200 gives 200; a stored 20000 gives the fallback, itself raised
// to the minimum if smaller.
int read_side(const char16_t* name, int fallback, int minimum) {
    const std::uint32_t value = settings::get_dword(name, static_cast<std::uint32_t>(fallback));
    if (value > k_max_side) {
        return std::max(fallback, minimum);
    }
    return std::max(static_cast<int>(value), minimum);
}

}  // namespace

WindowSize remembered_window_size(const WindowSize& fallback) {
    WindowSize size;
    size.width = read_side(u"WindowWidth", fallback.width, k_min_window_width);
    size.height = read_side(u"WindowHeight", fallback.height, k_min_window_height);
    size.maximised = settings::get_bool(u"WindowMaximized", fallback.maximised);
    return size;
}

void remember_window_size(const WindowSize& size) {
    // Named, so that it lives until the function returns and spans all three writes.
    const settings::ChangeGroup together;
    settings::set_bool(u"WindowMaximized", size.maximised);
    settings::set_dword(u"WindowWidth", static_cast<std::uint32_t>(size.width));
    settings::set_dword(u"WindowHeight", static_cast<std::uint32_t>(size.height));
}

void follow_screen_size(int width, int height) {
    ui::ScreenMetrics& metrics = ui::screen_metrics();
    if (metrics.width == width && metrics.height == height) {
        return;
    }
    metrics.width = width;
    metrics.height = height;
    ui::set_dialog_screen(metrics);
}

}  // namespace tarvo::app
