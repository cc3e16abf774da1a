/*
 * Computes positions and sizes from the page's width, height and scale; a square page counts as
 * landscape, which sets the bars beside the disc instead of below it.
 */
#include "gps/pages/satellites_layout.h"

namespace tarvo::gps {

SatellitesLayout SatellitesLayout::of(int width, int height, int sx, int sy) {
    SatellitesLayout l;
    l.landscape = width >= height;
    if (l.landscape) {
        l.radius = height / 3;
        l.centre_x = l.radius + 10 * sx;
        l.centre_y = l.radius + 10 * sy;
        l.bar_left = 2 * l.centre_x;
        l.bar_inset = 0;
        // At 320 by 240 and scale 1 the radius is 80, the centre lies at 90 and the bars run from
        // 180 to 310, 10 pixels short of the edge.
        l.bar_width = width - 2 * l.centre_x - 10 * sx;
        l.baseline = 60 * sy;
    } else {
        l.radius = width / 4;
        l.centre_x = width / 2;
        l.centre_y = height / 4;
        l.bar_left = 0;
        l.bar_inset = 3 * sx;
        l.bar_width = width - 6 * sx;
        l.baseline = l.centre_y + l.radius + 60 * sy;
    }
    l.bar_height = 50 * sy;
    l.label_x = l.landscape ? l.bar_left : 10 * sx;
    l.value_x = l.bar_left + 70 * sx;
    l.first_line = l.baseline + (l.landscape ? 20 : 16) * sy;
    l.line_step = 15 * sy;
    l.used_x = 10 * sx;
    l.used_y = l.landscape ? 2 * l.centre_x : 10 * sy;
    return l;
}

}  // namespace tarvo::gps
