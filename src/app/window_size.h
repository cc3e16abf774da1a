#pragma once

// The size of a desktop window (no TARVO_SCREEN): the window stands for the
// screen, so a new size is measured like a turned screen, and the size the
// user gave it is kept for the next start in "WindowWidth", "WindowHeight"
// and "WindowMaximized".

namespace tarvo::app {

struct WindowSize {
    int width = 240;
    int height = 320;
    bool maximised = false;
};

// The smallest desktop window the menu bar and the dialogs still fit in.
inline constexpr int k_min_window_width = 200;
inline constexpr int k_min_window_height = 200;

// The size kept from the last run, or the fallback; never smaller than the
// smallest window.
WindowSize remembered_window_size(const WindowSize& fallback);

// The size is the window's normal one, also while it is maximised.
void remember_window_size(const WindowSize& size);

// Every pixel size and dialog layout reads the screen's size: it becomes
// width x height, the scale factors staying.
void follow_screen_size(int width, int height);

}  // namespace tarvo::app
