#pragma once

// The screen the program draws for: its size and the scale factors (pixels
// per inch divided by 96, so 1 or 2), filled once by start-up and read by
// every pixel size of the interface.

#include <cstdint>

#include "ui/screen.h"
#include "util/numeric.h"

namespace tarvo::ui {

// The program's one record of the screen.
ScreenMetrics& screen_metrics();

// n pixels of a 96-dpi layout on this screen.
int scale_x(int n);
int scale_y(int n);

// a * b / c with a 64-bit intermediate, -1 when c is 0.
using util::mul_div;

}  // namespace tarvo::ui
