#pragma once

// Walks the subdivision records of one level in file order. A record whose
// 16-byte fixed part would pass the end of the file ends the walk; size
// fields past the end are damage.

#include <cstddef>
#include <optional>

#include "map/map_level.h"

namespace tarvo::map {

class TrvMap;

class SubdivisionWalk {
  public:
    SubdivisionWalk(const TrvMap& map, const MapLevel& level);

    // The next subdivision, or nothing at the end of the level.
    std::optional<Subdivision> next();
    // True when the walk ended on a size field outside the file.
    bool damaged() const { return damaged_; }
    std::size_t index() const { return index_; }

  private:
    const TrvMap& map_;
    MapLevel level_;
    std::size_t offset_ = 0;
    std::size_t index_ = 0;
    bool done_ = false;
    bool damaged_ = false;
};

}  // namespace tarvo::map
