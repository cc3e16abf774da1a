#pragma once

// The map view: a scaled, rotated equirectangular projection about the view
// centre. x is shrunk by the cosine of the centre latitude (K / 255), both
// axes are scaled by the zoom step (s1 / s0) and the result is turned by the
// map angle about an anchor on the page. All arithmetic is integer.
//
// A transform is a plain value: it reads and writes no settings. The map page
// keeps its view and stores it (map/page/view_settings.h).

#include <cstdint>

#include "map/map_geometry.h"
#include "map/zoom_table.h"

namespace tarvo::map {

class ViewTransform {
  public:
    // `screen_scale_x` is the horizontal scale factor of the screen (1 at 96
    // dpi, 2 at 192 dpi); `distance_system` is the OptionDistanceUnit value.
    explicit ViewTransform(int screen_scale_x = 1, int distance_system = 0);

    void set_centre(std::int32_t x, std::int32_t y);
    void set_zoom(int step);
    void set_angle(int degrees);

    // Takes effect at the next set_zoom; values other than 0, 1, 2 leave the
    // reference length as it is.
    void set_distance_system(int system) { distance_system_ = system; }

    // Page size in pixels; update_anchor places the anchor from it (done
    // before every render): the page's centre, or two thirds down when the
    // map turns with the course ("RotateMap"), so more lies ahead.
    void set_page_size(int width, int height);
    void update_anchor(bool course_up);

    ScreenPoint map_to_screen(std::int32_t x, std::int32_t y) const;
    ScreenPoint map_to_screen(MapPoint p) const { return map_to_screen(p.x, p.y); }
    MapPoint screen_to_map(ScreenPoint p) const;

    // Moves the view so that the map follows a stylus drag of dx, dy pixels.
    void pan(int dx, int dy);

    // The bounding rectangle of the page's four corners, in map units.
    MapRect view_bounds() const;

    // True when the rectangle is at least `min_width` pixels wide or
    // `min_height` pixels tall on screen (ignoring rotation).
    bool big_enough(const MapRect& rect, int min_width, int min_height) const;

    std::int32_t centre_x() const { return centre_x_; }
    std::int32_t centre_y() const { return centre_y_; }
    int zoom() const { return zoom_; }
    int angle() const { return angle_; }
    int k() const { return k_; }
    int s0() const { return s0_; }
    int s1() const { return s1_; }
    int cos_a() const { return cos_a_; }
    int sin_a() const { return sin_a_; }
    ScreenPoint anchor() const { return {anchor_x_, anchor_y_}; }
    int page_width() const { return page_width_; }
    int page_height() const { return page_height_; }
    bool detailed_view() const { return zoom_ <= k_last_detailed_step; }

  private:
    std::int32_t centre_x_ = 0;
    std::int32_t centre_y_ = 0;
    int k_ = 255;
    int zoom_ = 0;
    int s1_ = 1;
    int s0_ = 1;
    int angle_ = 0;
    int cos_a_ = 1024;
    int sin_a_ = 0;
    int anchor_x_ = 0;
    int anchor_y_ = 0;
    int page_width_ = 0;
    int page_height_ = 0;
    int screen_scale_x_ = 1;
    int distance_system_ = 0;
};

}  // namespace tarvo::map
