#include "gps/tray/status_icon_rule.h"

namespace tarvo::gps::tray {

std::optional<StatusIconImage> StatusIconRule::showNoConnection() {
    shownSatellites_ = -1;
    return put_up(StatusIconImage::no_connection);
}

std::optional<StatusIconImage> StatusIconRule::showSatellitesUsed(int count) {
    // A damaged count field can read as negative: that is a fix without
    // satellites, and must never be taken for the no-connection mark.
    if (count < 0) {
        count = 0;
    }
    if (count == shownSatellites_) {
        return std::nullopt;
    }
    shownSatellites_ = count;
    return put_up(count != 0 ? StatusIconImage::satellites_used : StatusIconImage::no_satellites);
}

std::optional<StatusIconImage> StatusIconRule::put_up(StatusIconImage image) {
    if (image == image_) {
        return std::nullopt;
    }
    image_ = image;
    return image;
}

}  // namespace tarvo::gps::tray
