#pragma once

// The parts of the map page that later pieces of the program fill: the map
// gauges, the route points and their drawing, the waypoint commands of the
// context menu and atlases. A command whose link is missing stays greyed, so no item pretends
// to work.

#include <cstdint>
#include <functional>
#include <string_view>

#include "map/map_file.h"
#include "map/map_geometry.h"
#include "platform/draw/geometry.h"

namespace tarvo::platform {
class DrawContext;
}

namespace tarvo::map {

class ViewTransform;

// The gauges of the eight slots along the map.
class MapGauges {
  public:
    virtual ~MapGauges() = default;
    // Draws slot's gauge as a small cell on a white background; an empty
    // slot gives an empty frame.
    virtual void draw_cell(platform::DrawContext& dc, int slot, const platform::Rect& cell) = 0;
    virtual bool can_reset(int slot) const = 0;
    // The chooser for the slot; true when a gauge was chosen (its key is
    // then stored in "MapGauge_%d").
    virtual bool choose(int slot) = 0;
    virtual void reset(int slot) = 0;
    // True when the gauges were reset (the user may decline).
    virtual bool reset_all() = 0;
    // Asks, then puts the default gauges back in all slots; true when done.
    virtual bool restore_defaults() = 0;
};

struct MapPageLinks {
    MapGauges* gauges = nullptr;
    // Route points: the next point at a map position, and clearing them all.
    std::function<void(MapPoint)> add_route_point;
    std::function<void()> clear_route_points;
    // Waypoints at a tapped map position: save one there, or go to it.
    std::function<void(MapPoint)> save_point_at;
    std::function<void(MapPoint)> go_to_point;
    // Opens the atlas in a folder; null when it cannot be opened.
    std::function<MapFilePtr(std::u16string_view folder)> open_atlas;
    // What is drawn over the map image and under the position marker (the
    // route, the navigation target), through the page's view.
    std::function<void(platform::DrawContext& dc, const ViewTransform& view)> draw_overlay;
    // Whether the receiver side runs (the position marker is drawn then).
    std::function<bool()> receiver_running;
    // How long, in milliseconds, the last opening of a map and the last
    // drawing of the map image took (the system gauges show both).
    std::function<void(std::uint32_t ms)> map_opened;
    std::function<void(std::uint32_t ms)> map_drawn;
};

}  // namespace tarvo::map
