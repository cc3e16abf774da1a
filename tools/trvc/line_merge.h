#pragma once

// Lines joined end to end for the coarse levels of an overview: a road or a
// border is mapped as many short ways, each of which a coarse level would
// leave out as smaller than it can show; joined, they stay.

#include <vector>

#include "trvc/source_data.h"

namespace tarvo::trvc {

// Lines of one type and label that meet at an end node become one line, in
// the order of the first of them; a junction of three or more takes the
// first one that comes. Roads are left as they are (their direction and
// nodes mean something); other features keep their place.
std::vector<Feature> merge_lines(std::vector<Feature> features);

}  // namespace tarvo::trvc
