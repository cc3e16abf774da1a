#pragma once

// The fonts, pens and brushes every page and gauge draws with, made once at
// start-up at the screen's scale and shared; nobody else creates or frees
// them.

#include "platform/draw/brush.h"
#include "platform/draw/font.h"
#include "platform/draw/pen.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::ui {

struct DrawingObjects {
    platform::Font font_12;
    platform::Font font_13;
    platform::Font font_14;
    platform::Font font_22;

    platform::Pen pen_white_wide;
    platform::Pen pen_white;
    platform::Pen pen_black;
    platform::Pen pen_grey;
    platform::Pen pen_blue;

    platform::Brush brush_black;
    platform::Brush brush_maroon;
    platform::Brush brush_dark_green;
    platform::Brush brush_olive;
    platform::Brush brush_navy;
    platform::Brush brush_purple;
    platform::Brush brush_teal;
    platform::Brush brush_dark_grey;
    platform::Brush brush_silver;
    platform::Brush brush_red;
    platform::Brush brush_green;
    platform::Brush brush_yellow;
    platform::Brush brush_blue;
    platform::Brush brush_magenta;
    platform::Brush brush_cyan;
    platform::Brush brush_white;
};

// Makes every object at the sizes of the given screen (start-up), and frees
// them all (shutdown), after which the record holds empty defaults.
void create_drawing_objects(const ScreenMetrics& metrics = screen_metrics());
void release_drawing_objects();

const DrawingObjects& drawing_objects();

}  // namespace tarvo::ui
