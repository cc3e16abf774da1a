#pragma once

// How the track recorder hears of the receiver: every committed fix, and
// whether it is the first with a position after fixes without one (where the
// receiver log notes a new track). Called on the reader threads, after the
// GPS state's lock is released.

#include "gps/gps_fix.h"

namespace tarvo::gps {

// The first fix with a position after one without: the receiver log notes a
// new track there, and the track starts a new segment.
inline bool position_regained(const GpsFix& previous, const GpsFix& fix) {
    return !previous.has(Position) && fix.has(Position);
}

class TrackSink {
  public:
    virtual ~TrackSink() = default;
    virtual void track_on_fix(const GpsFix& fix, bool position_regained) = 0;
};

}  // namespace tarvo::gps
