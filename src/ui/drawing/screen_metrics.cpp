/*
 * Keeps one writable screen record and multiplies 96-dpi lengths by its current factors.
 */
#include "ui/drawing/screen_metrics.h"

namespace tarvo::ui {

ScreenMetrics& screen_metrics() {
    static ScreenMetrics metrics;
    return metrics;
}

int scale_x(int n) {
    return n * screen_metrics().scale_x;
}

int scale_y(int n) {
    return n * screen_metrics().scale_y;
}

}  // namespace tarvo::ui
