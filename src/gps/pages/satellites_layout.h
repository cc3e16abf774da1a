#pragma once

// Where the satellites page puts its parts on a page of a given size: the sky
// disc, the signal bar area and the text block, in portrait and landscape.
// Pure arithmetic, shared by the drawing and its tests.

namespace tarvo::gps {

struct SatellitesLayout {
    bool landscape = false;
    int radius = 0;  // of the sky disc
    int centre_x = 0;
    int centre_y = 0;
    int bar_left = 0;  // of the bar area
    int bar_inset = 0;
    int bar_width = 0;
    int bar_height = 0;
    int baseline = 0;  // of the bars; they grow upwards from it
    int label_x = 0;   // the text block's two columns and first line
    int value_x = 0;
    int first_line = 0;
    int line_step = 0;
    int used_x = 0;  // "Used: n"
    int used_y = 0;

    // scale_x and scale_y are pixels per 96-dpi pixel (1 or 2).
    static SatellitesLayout of(int width, int height, int scale_x, int scale_y);
};

}  // namespace tarvo::gps
