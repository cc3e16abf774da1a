/*
 * Every public call takes the one mutex, so the rule and the pending flag change together. A
 * report runs through the rule and then changed(), which answers true only for the first change
 * since the last take(); take() lowers the flag and hands out the rule's image of that moment.
 */
#include "gps/tray/status_icon_tracker.h"

namespace tarvo::gps::tray {

bool StatusIconTracker::showNoConnection() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return changed(rule_.showNoConnection());
}

bool StatusIconTracker::showSatellitesUsed(int count) {
    const std::lock_guard<std::mutex> hold(mutex_);
    return changed(rule_.showSatellitesUsed(count));
}

// The caller must already hold mutex_: it is not recursive, so locking again here would deadlock.
bool StatusIconTracker::changed(std::optional<StatusIconImage> image) {
    if (!image || pending_) {
        return false;
    }
    pending_ = true;
    return true;
}

std::optional<StatusIconImage> StatusIconTracker::take() {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (!pending_) {
        return std::nullopt;
    }
    pending_ = false;
    return rule_.image();
}

StatusIconImage StatusIconTracker::wanted() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return rule_.image();
}

int StatusIconTracker::shownSatellites() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return rule_.shownSatellites();
}

}  // namespace tarvo::gps::tray
