#pragma once

// Decodes the objects of one kind in one subdivision, one after another,
// straight from the mapped file. Nothing is allocated per object: vertices,
// node numbers and label symbols go into the map's buffers.
//
// The walk ends at the end of the kind's data region, at a label reference
// past the end of the file (label_failed: go on with the next subdivision),
// or at damage: data outside the file or a broken code section.

#include <cstddef>
#include <cstdint>

#include "map/bit_reader.h"
#include "map/map_level.h"
#include "map/map_object.h"

namespace tarvo::map {

class TrvMap;

enum class WalkStep { object, end, label_failed, damaged };

// Drawing wants the label symbols; routing only needs to stay in step.
enum class LabelSymbols { wanted, skipped };

class ObjectWalk {
  public:
    ObjectWalk(TrvMap& map, const MapLevel& level, const Subdivision& subdivision, ObjectKind kind,
               LabelSymbols labels = LabelSymbols::wanted);

    WalkStep next();
    const MapObject& object() const { return object_; }

    // Decodes the single object of `kind` that starts at `offset` (a road
    // found again by routing). Gives false on damage.
    static bool decode_at(TrvMap& map, const MapLevel& level, const Subdivision& subdivision,
                          ObjectKind kind, std::uint32_t offset, MapObject& object,
                          LabelSymbols labels = LabelSymbols::skipped);

  private:
    WalkStep decode_one();
    MapPoint read_position();

    TrvMap& map_;
    MapLevel level_;
    Subdivision subdivision_;
    ObjectKind kind_;
    LabelSymbols labels_;
    std::uint64_t end_ = 0;
    unsigned x_bits_ = 0;  // of a position inside the subdivision
    unsigned y_bits_ = 0;
    BitReader reader_;
    bool done_ = false;
    bool damaged_ = false;
    // Vertices the rest of the region can still stand for: codes of no bits
    // would otherwise let a few bytes spell billions of vertices. Each bit of
    // the region pays for at most one vertex.
    std::uint64_t vertex_budget_ = 0;
    MapObject object_;
};

}  // namespace tarvo::map
