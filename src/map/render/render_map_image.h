#pragma once

// The map image: an off-screen picture the size of the page into which the
// open map is drawn whenever the view, the map or a drawing setting changes.
// The page only copies it to the screen and paints its marks over it.
//
// A render runs under the rendering fault guard: when the map file turns out
// to be damaged, the rest of the render is abandoned and text 2007 with the
// description of the fault is written onto the image; the program goes on.
// Messages about the map written during a render (text 2002 when the file
// has gone, 2007) land on the image being drawn.
//
// The page keeps a MapImage and a MapDrawingObjects for its lifetime, sets
// the transform's page size, and after every change calls
//     render_map_image(image, transform, styles, render_request(map));
// then repaints the window.

#include <cstdint>
#include <optional>

#include "map/map_file.h"
#include "map/render/label_collector.h"
#include "platform/draw/image.h"

namespace tarvo::platform {
class DrawContext;
}

namespace tarvo::map {

class MapDrawingObjects;
class ViewTransform;

inline constexpr std::uint32_t k_text_map_fault = 2007;

// What lives as long as the map page: the image, the label collector and the
// duration of the last render with a map.
struct MapImage {
    platform::Image image;
    LabelCollector labels;
    std::optional<std::uint32_t> render_milliseconds;
};

struct RenderRequest {
    MapFile* map = nullptr;  // none: the image stays white
    int map_detail = 0;      // "MapDetail"
    ElevationUnit elevation_unit = ElevationUnit::metres;
    int scale_x = 1;  // screen scale factors
    int scale_y = 1;
    bool course_up = false;  // "RotateMap": the anchor sits lower on the page
};

// The request the map page makes for its open map (or none): "MapDetail",
// "OptionElevationUnit" and "RotateMap" as they are stored now, and the
// screen's scale.
RenderRequest render_request(MapFile* map);

enum class RenderOutcome { blank, drawn, faulted };

// Renders into `image` at the transform's page size (the image is made anew
// when the size changed). The caller repaints the page afterwards.
RenderOutcome render_map_image(MapImage& image, ViewTransform& transform, MapDrawingObjects& styles,
                               const RenderRequest& request);

// The same steps on any drawing context of a page of the transform's size
// (tests record them; benchmarks replay them).
RenderOutcome render_map(platform::DrawContext& dc, LabelCollector& labels,
                         ViewTransform& transform, MapDrawingObjects& styles,
                         const RenderRequest& request);

// A map of the own format is drawn here; any other map draws itself.
void draw_map(MapFile& map, platform::DrawContext& dc, const MapRect& view, LabelCollector& labels);

// A message on the map: system font, red on an opaque background, word
// wrapped inside the page less 4 pixels left and right and 40 top and bottom.
void draw_map_message(platform::DrawContext& dc, int page_width, int page_height,
                      std::u16string_view text, int scale_x, int scale_y);

}  // namespace tarvo::map
