#pragma once

// The drive recorded as a GPX track while the setting "RecordTrack" is on:
// every committed fix with a position adds a point to
// "GPS Tracks and Waypoints/Tracks/YYYY-MM-DD_HH-MM-SS.gpx" (local time of
// the first fix of the run), and a position lost in between starts a new
// segment. The file is valid after every point (gpx_track_file.h) and made
// durable at least every 10 s while points come, and as soon as the
// position is lost. The points of the current track are kept for
// the map, which draws them under the position marker.
//
// Fixes arrive on the reader threads; the switch and the copy of the track
// are the window thread's. One lock guards the file, held for one point's
// write (and a sync); a second, held only to copy, guards the points, so a
// repaint never waits for the disk.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gps/track/gpx_track_file.h"
#include "gps/track_sink.h"
#include "platform/clock.h"

namespace tarvo::gps {

struct TrackVertex {
    float longitude = 0;  // degrees
    float latitude = 0;
    bool starts_segment = false;

    friend bool operator==(const TrackVertex&, const TrackVertex&) = default;
};

// At most this long between two syncs of the file while points come.
inline constexpr std::uint32_t k_track_sync_interval_ms = 10000;

class TrackRecorder final : public TrackSink {
  public:
    // `folder` names the folder of the track files (made when missing).
    explicit TrackRecorder(std::function<std::u16string()> folder);

    // Reader threads.
    void track_on_fix(const GpsFix& fix, bool position_regained) override;

    // Window thread. Off ends the current track: its file is made durable
    // and closed, the map's copy dropped; on again starts a new file.
    void set_recording(bool on);
    bool recording() const { return recording_.load(); }
    // The run ends: the file is closed and no later fix starts another.
    void finish();

    std::vector<TrackVertex> current_track() const;
    // The file of the current track; empty before its first point.
    std::u16string current_path() const;

  private:
    void close_file();
    bool open_file();

    std::function<std::u16string()> folder_;
    std::atomic<bool> recording_{false};
    std::mutex file_lock_;
    GpxTrackFile file_;
    bool failed_ = false;  // the file could not be made or written: not again this track
    std::uint32_t last_sync_ = 0;
    bool unsynced_ = false;  // points written since the last sync
    mutable std::mutex points_lock_;
    std::u16string path_;
    std::vector<TrackVertex> track_;
};

// "GPS Tracks and Waypoints/Tracks" in the user's documents.
std::u16string default_tracks_folder();
// "2024-05-01_10-00-00.gpx".
std::u16string track_file_name(const platform::SystemTime& local);

// The recorder of this process, over the default folder.
TrackRecorder& track_recorder();
// The setting "RecordTrack" (default off), written through to the recorder.
bool record_track_setting();
void set_record_track(bool on);
// The stored setting into the recorder; at start-up.
void load_record_track();

}  // namespace tarvo::gps
