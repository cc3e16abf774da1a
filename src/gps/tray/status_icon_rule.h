#pragma once

// Which of the three receiver icons the tray shows, and when it changes: the
// no-connection icon until a receiver is found, then the connected icon, and
// the satellites icon while a fix uses satellites. Only a change of the count
// of satellites used can change the icon, so a steady fix never touches the
// tray. One caller at a time; StatusIconTracker shares it between threads.

#include <cstdint>
#include <optional>

namespace tarvo::gps::tray {

// The resource ids of the icons.
enum class StatusIconImage : std::uint32_t {
    no_connection = 101,
    no_satellites = 102,
    satellites_used = 103,
};

class StatusIconRule {
  public:
    // Each answers the icon to put up, or nothing when the shown one stays.
    std::optional<StatusIconImage> showNoConnection();
    std::optional<StatusIconImage> showSatellitesUsed(int count);

    // -1 while the no-connection icon is up.
    int shownSatellites() const { return shownSatellites_; }
    StatusIconImage image() const { return image_; }

  private:
    std::optional<StatusIconImage> put_up(StatusIconImage image);

    int shownSatellites_ = -1;
    StatusIconImage image_ = StatusIconImage::no_connection;
};

}  // namespace tarvo::gps::tray
