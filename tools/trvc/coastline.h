#pragma once

// The sea of a map, made from the coastline and the box the map covers.
// OpenStreetMap draws the coastline with the land on its left; an extract
// cuts it at its edge, so the pieces inside the box are closed along the
// box's edge, clockwise, into the areas that lie on their right.

#include <vector>

#include "trvc/extent.h"
#include "trvc/source_data.h"

namespace tarvo::trvc {

// The polygon type of the sea ("Ocean" in the catalogue).
inline constexpr std::uint16_t k_sea_type = 0x28;

// A way of the coastline as read.
struct CoastlineWay {
    std::vector<std::int64_t> nodes;
    std::vector<MapPoint> points;
};

// Joins the ways where one ends at the node where the next begins.
std::vector<CoastlineChain> join_coastline(const std::vector<CoastlineWay>& ways);

struct SeaArea {
    std::vector<MapPoint> outer;               // closed
    std::vector<std::vector<MapPoint>> holes;  // islands, each closed
};

// The sea inside `box`: nothing without coastline. A box that no coastline
// crosses is all sea or all land, as the coastline nearest to its corner says.
std::vector<SeaArea> sea_areas(const std::vector<CoastlineChain>& coastline, const Extent& box);

// The sea of the input as area features: within the extract's bounding box
// (or the data's extent when the input has none) and the atlas tile's square.
std::vector<Feature> sea_features(const SourceData& data);

}  // namespace tarvo::trvc
