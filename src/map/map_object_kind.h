#pragma once

#include <cstdint>

namespace tarvo::map {

// The three kinds of map objects, in the numbering the label and style code
// uses. Drawing goes polygons, polylines, points.
enum class ObjectKind : std::uint8_t { point = 0, polyline = 1, polygon = 2 };

}  // namespace tarvo::map
