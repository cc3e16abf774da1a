#pragma once

// A line carries its label once, at the middle of its longest segment, and
// only when the whole line is wide enough on screen for the text. A long
// street seen close up would cross the view unnamed, so labelled lines are
// cut into pieces that each carry the label: the longer a piece is on screen,
// the sooner its text fits, so near views name every piece and far views
// only the long ones.

#include <cstdint>
#include <vector>

#include "trvc/source_data.h"

namespace tarvo::trvc {

// Where the pieces of a labelled line end: true at vertex j when a piece
// ends (and the next starts) there. Pieces end only where `may_end` allows
// (road nodes, so that the road network stays the same), each piece is at
// least `min_length` map units long, measured on the ground, and the last
// one at least half of it, so that no short stub is left over. The first
// and the last vertex are never marked.
std::vector<bool> label_piece_ends(const std::vector<MapPoint>& vertices,
                                   const std::vector<bool>& may_end, double min_length);

}  // namespace tarvo::trvc
