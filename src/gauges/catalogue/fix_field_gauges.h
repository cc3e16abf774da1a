#pragma once

// The gauges that each show one plain field of the latest fix: speed,
// position, the accuracy figures, DGPS data and the like.

#include <memory>
#include <string_view>

#include "gauges/gauge.h"

namespace tarvo::gauges {

// The gauge of a fix-field key ("speed", "hdop", "dgpsstationid", ...);
// null for a key that is not a plain fix field.
std::unique_ptr<Gauge> make_fix_field_gauge(std::u16string_view key);

}  // namespace tarvo::gauges
