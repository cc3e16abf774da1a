#pragma once

// How the gauges hear of the receiver: every committed fix is handed to them
// (as a fresh snapshot of the GPS state, taken after its lock is released)
// and so is the loss of a receiver. Called on the reader threads.

#include "gps/gps_fix.h"

namespace tarvo::gps {

class GaugeFeed {
  public:
    virtual ~GaugeFeed() = default;
    virtual void gauges_on_fix(const GpsFix& snapshot) = 0;
    virtual void gauges_on_position_lost() = 0;
};

}  // namespace tarvo::gps
