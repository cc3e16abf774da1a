#pragma once

// The icon rule shared between the reader threads that report the receiver
// and the window thread that owns the tray. Readers apply the rule and learn
// whether the window must be told; while one telling is pending, further
// changes only update the wanted icon, so a busy window takes the latest one
// once instead of every step on the way.

#include <mutex>
#include <optional>

#include "gps/tray/status_icon_rule.h"

namespace tarvo::gps::tray {

class StatusIconTracker {
  public:
    // Any thread. True when the window must be told (nothing pending yet).
    bool showNoConnection();
    bool showSatellitesUsed(int count);

    // Window thread: the icon wanted now when a telling was pending;
    // nothing otherwise. Clears the pending telling.
    std::optional<StatusIconImage> take();

    StatusIconImage wanted() const;
    int shownSatellites() const;

  private:
    bool changed(std::optional<StatusIconImage> image);

    mutable std::mutex mutex_;
    StatusIconRule rule_;
    bool pending_ = false;
};

}  // namespace tarvo::gps::tray
