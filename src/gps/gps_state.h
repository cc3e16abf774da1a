#pragma once

// The one process-wide store of what the receiver last reported: the last
// committed fix, the live position and course of the last RMC sentence, the
// satellites in view and the connection status text. Reader threads write,
// the window thread and the gauges read copies; one lock guards it all and is
// held only while copying. Every change is announced to the main window by a
// notice, at most one of each kind pending at a time.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gps/gauge_feed.h"
#include "gps/gps_fix.h"
#include "gps/gps_notices.h"
#include "gps/nmea_target.h"
#include "gps/status_icon.h"
#include "gps/track_sink.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "platform/sync.h"

namespace tarvo::gps {

struct LivePosition {
    float longitude = 0;
    float latitude = 0;
    float course = 0;
};

class GpsState final : public NmeaTarget {
  public:
    static constexpr std::size_t k_status_capacity = 128;  // characters kept
    static constexpr std::size_t k_status_format_capacity = 129;
    static constexpr int k_max_satellites = k_max_satellites_in_view;

    GpsState();
    GpsState(const GpsState&) = delete;
    GpsState& operator=(const GpsState&) = delete;

    // --- writers (reader threads) ---

    // The status text `textId` formatted with `args`; logged, stored and
    // announced.
    template <typename... Args>
    void setStatus(std::uint32_t textId, const Args&... args) {
        std::u16string pattern = platform::load_string(textId);
        if (pattern.size() > k_status_format_capacity) {
            pattern.resize(k_status_format_capacity);
        }
        store_status(platform::format_cut(k_status_format_capacity, pattern, args...));
    }
    void store_status(std::u16string_view text);

    void setLivePosition(float longitude, float latitude, float course) override;
    void commitFix(const GpsFix& fix) override;
    void beginSatellites(int count) override;
    void addSatellite(const SatelliteInfo& satellite) override;
    void endSatellites() override;
    // The whole list under one hold of the lock, then its notice.
    void set_satellites(const SatelliteInfo* satellites, int count) override;
    // Counted (any reader thread, hence atomically) and logged.
    void checksum_failed() override;
    // Positions come only through talkers other than GP while those are not
    // read: the window is asked, once a run, whether to read them.
    void other_talkers_only() override;

    // A reader gave up a protocol on its port; the stored fix stays.
    void positionLost();

    // --- readers (any thread) ---

    GpsFix snapshot() const;
    LivePosition getLivePosition() const;
    // At most min(capacity, 128) - 1 characters and a terminating zero.
    void getStatus(char16_t* buffer, std::size_t capacity) const;
    std::u16string statusText() const;
    // The announced count: entries not received yet read as zeros.
    int satelliteCount() const;
    SatelliteInfo satellite(int index) const;
    // The whole list as one copy (at most `capacity` entries); answers the
    // count copied. A list replaced meanwhile is never seen half old.
    int copy_satellites(SatelliteInfo* out, int capacity) const;
    // Sentences of every port dropped for their checksum since start or the
    // last reset.
    std::uint32_t checksumErrors() const { return checksumErrors_.load(); }
    // The gauge's reset, on the window thread while readers may still count.
    void reset_checksum_errors() { checksumErrors_.store(0); }

    // --- the application's side ---

    void set_notice_sink(GpsNoticeSink* sink) { noticeSink_.store(sink); }
    void set_status_icon(ReceiverStatusIcon* icon) { statusIcon_.store(icon); }
    void set_gauge_feed(GaugeFeed* feed) { gaugeFeed_.store(feed); }
    void set_track_sink(TrackSink* sink) { trackSink_.store(sink); }
    ReceiverStatusIcon* status_icon() const { return statusIcon_.load(); }
    // The window has handed the notice to its page: the next change of this
    // kind may post again.
    void notice_handled(GpsNotice kind);
    // The window thread, on the all-talkers notice: true for the one call
    // that is to ask the question of this run.
    bool take_all_talkers_question();

  private:
    void post(GpsNotice kind);

    mutable platform::CriticalSection lock_;
    GpsFix fix_;
    LivePosition livePosition_;
    std::u16string statusText_;
    std::array<SatelliteInfo, k_max_satellites> satellites_{};
    int satelliteCapacity_ = 0;
    int satelliteFill_ = 0;

    enum QuestionState : int { question_not_raised, question_posted, question_taken };
    std::atomic<int> allTalkersQuestion_{question_not_raised};
    std::atomic<std::uint32_t> checksumErrors_{0};

    std::array<std::atomic<bool>, k_notice_kinds> pending_{};
    std::atomic<GpsNoticeSink*> noticeSink_{nullptr};
    std::atomic<ReceiverStatusIcon*> statusIcon_{nullptr};
    std::atomic<GaugeFeed*> gaugeFeed_{nullptr};
    std::atomic<TrackSink*> trackSink_{nullptr};
};

// The store of this process.
GpsState& gps_state();

}  // namespace tarvo::gps
