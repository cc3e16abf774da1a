/*
 * Holds the shared GPS state that reader threads write and other code reads as copies. Writers
 * change the data under lock_, release it, and then call the sinks or post a notice, so those
 * calls run without this function holding the lock. The sink pointers, pending flags and question
 * state are atomics outside that lock. A satellite list is built by beginSatellites, addSatellite
 * and endSatellites in that order, or replaced in one step by set_satellites.
 */
#include "gps/gps_state.h"

#include <algorithm>

#include "gps/all_talkers.h"
#include "gps/detail/never_destroyed.h"
#include "gps/receiver_log.h"
#include "platform/clock.h"

namespace tarvo::gps {

GpsState::GpsState() {
    fix_.startTick = platform::tick_count();
}

GpsState& gps_state() {
    static detail::NeverDestroyed<GpsState> state;
    return state.get();
}

void GpsState::store_status(std::u16string_view text) {
    gpsLog(u"STATUS: %s", text);
    {
        const platform::CriticalSectionLock hold(lock_);
        statusText_.assign(text.substr(0, k_status_capacity));
    }
    post(GpsNotice::status);
}

void GpsState::setLivePosition(float longitude, float latitude, float course) {
    {
        const platform::CriticalSectionLock hold(lock_);
        livePosition_ = {longitude, latitude, course};
    }
    post(GpsNotice::live_position);
}

void GpsState::commitFix(const GpsFix& fix) {
    int used = 0;
    bool regained = false;
    {
        const platform::CriticalSectionLock hold(lock_);
        // Compares the previous fix with the new one, so it must run before fix_ is overwritten.
        regained = position_regained(fix_, fix);
        if (regained) {
            gpsLog(u"New track started due to position was lost in previous fix.");
        }
        fix_ = fix;
        used = fix.has(SatellitesUsed) ? fix.satellitesUsed : 0;
    }
    // The snapshot locks again, so with several readers the gauges may see a later fix than the
    // one committed here; the track gets this call's own fix.
    if (GaugeFeed* feed = gaugeFeed_.load()) {
        feed->gauges_on_fix(snapshot());
    }
    // Before the notice, so the map's repaint for this fix finds its point.
    if (TrackSink* track = trackSink_.load()) {
        track->track_on_fix(fix, regained);
    }
    post(GpsNotice::fix);
    if (ReceiverStatusIcon* icon = statusIcon_.load()) {
        icon->showSatellitesUsed(used);
    }
}

void GpsState::beginSatellites(int count) {
    const platform::CriticalSectionLock hold(lock_);
    satellites_.fill(SatelliteInfo{});
    // The announced count becomes the list size at once. If 12 are announced and 9 added,
    // satelliteCount() gives 12 and the last three entries stay zeroed.
    satelliteCapacity_ = std::clamp(count, 0, k_max_satellites);
    satelliteFill_ = 0;
}

void GpsState::addSatellite(const SatelliteInfo& satellite) {
    const platform::CriticalSectionLock hold(lock_);
    // Satellites beyond the announced count are dropped.
    if (satelliteFill_ < satelliteCapacity_) {
        satellites_[static_cast<std::size_t>(satelliteFill_++)] = satellite;
    }
}

void GpsState::endSatellites() {
    post(GpsNotice::satellites);
}

void GpsState::set_satellites(const SatelliteInfo* satellites, int count) {
    {
        const platform::CriticalSectionLock hold(lock_);
        satellites_.fill(SatelliteInfo{});
        satelliteCapacity_ = std::clamp(count, 0, k_max_satellites);
        // The source must hold at least the clamped number of entries; a count of zero or less
        // reads nothing and empties the list.
        std::copy_n(satellites, satelliteCapacity_, satellites_.begin());
        satelliteFill_ = satelliteCapacity_;
    }
    post(GpsNotice::satellites);
}

void GpsState::checksum_failed() {
    checksumErrors_.fetch_add(1, std::memory_order_relaxed);
    gpsLog(u"Check sum failed!");
}

void GpsState::other_talkers_only() {
    if (accept_all_talkers()) {
        return;
    }
    // Several readers may see it at once; one notice is posted a run.
    int expected = question_not_raised;
    // The exchange succeeds for just the one thread that finds the question not yet raised. No
    // code here moves the state back, so later calls do nothing.
    if (allTalkersQuestion_.compare_exchange_strong(expected, question_posted)) {
        gpsLog(u"Positions come only from other satellite systems than GPS.");
        post(GpsNotice::all_talkers_question);
    }
}

bool GpsState::take_all_talkers_question() {
    int expected = question_posted;
    return allTalkersQuestion_.compare_exchange_strong(expected, question_taken);
}

void GpsState::positionLost() {
    gpsLog(u"No position info reported.");
    if (GaugeFeed* feed = gaugeFeed_.load()) {
        feed->gauges_on_position_lost();
    }
}

GpsFix GpsState::snapshot() const {
    const platform::CriticalSectionLock hold(lock_);
    return fix_;
}

LivePosition GpsState::getLivePosition() const {
    const platform::CriticalSectionLock hold(lock_);
    return livePosition_;
}

void GpsState::getStatus(char16_t* buffer, std::size_t capacity) const {
    if (buffer == nullptr || capacity == 0) {
        return;
    }
    const platform::CriticalSectionLock hold(lock_);
    // One place is kept for the terminator: with a capacity of 10 and a 30-character status, 9
    // characters are copied and the null goes to index 9.
    const std::size_t count =
        std::min(std::min(capacity, k_status_capacity) - 1, statusText_.size());
    std::copy_n(statusText_.data(), count, buffer);
    buffer[count] = u'\0';
}

std::u16string GpsState::statusText() const {
    const platform::CriticalSectionLock hold(lock_);
    return statusText_;
}

int GpsState::satelliteCount() const {
    const platform::CriticalSectionLock hold(lock_);
    return satelliteCapacity_;
}

SatelliteInfo GpsState::satellite(int index) const {
    const platform::CriticalSectionLock hold(lock_);
    if (index < 0 || index >= satelliteCapacity_) {
        return {};
    }
    return satellites_[static_cast<std::size_t>(index)];
}

int GpsState::copy_satellites(SatelliteInfo* out, int capacity) const {
    const platform::CriticalSectionLock hold(lock_);
    // A negative capacity counts as zero; with 12 satellites held and room for 8, the first 8 are
    // copied and 8 is returned.
    const int count = std::clamp(satelliteCapacity_, 0, std::max(capacity, 0));
    std::copy_n(satellites_.begin(), count, out);
    return count;
}

void GpsState::post(GpsNotice kind) {
    GpsNoticeSink* sink = noticeSink_.load();
    // Leaving before the flag is touched keeps a notice raised without a sink from blocking the
    // first one after a sink is set.
    if (sink == nullptr) {
        return;
    }
    // exchange returns the old value, so of several threads posting the same kind, the one that
    // finds false calls the sink.
    if (!pending_[static_cast<std::size_t>(notice_index(kind))].exchange(true)) {
        sink->post_notice(kind);
    }
}

void GpsState::notice_handled(GpsNotice kind) {
    // Until this runs, further notices of the kind are swallowed. Clearing the flag before reading
    // the state lets a change made during the read raise a new notice.
    pending_[static_cast<std::size_t>(notice_index(kind))].store(false);
}

}  // namespace tarvo::gps
