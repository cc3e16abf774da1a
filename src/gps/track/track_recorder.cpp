/*
 * Turns committed fixes into a track file and a copy of its points for the map. Switching
 * recording on opens nothing; the first fix with a position does. Switching off closes the file
 * and clears the state for the next track. `file_lock_` is taken before `points_lock_` wherever
 * both are held, and the readers of the copy take only the second.
 */
#include "gps/track/track_recorder.h"

#include "gps/detail/never_destroyed.h"
#include "gps/receiver_log.h"
#include "platform/device_folders.h"
#include "platform/file.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "util/file_helpers.h"

namespace tarvo::gps {

namespace {

constexpr std::u16string_view k_setting = u"RecordTrack";

}  // namespace

TrackRecorder::TrackRecorder(std::function<std::u16string()> folder) : folder_(std::move(folder)) {}

void TrackRecorder::track_on_fix(const GpsFix& fix, bool position_regained) {
    // Tested without the lock so that fixes cost next to nothing while recording is off.
    if (!recording_.load()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(file_lock_);
    // Tested again because recording may have been switched off while this thread waited for the
    // lock. Without this, a late fix would open a new file after close_file().
    if (!recording_.load() || failed_) {
        return;
    }
    if (!fix.has(Position)) {
        // No point may come for long now: what was written goes to disk.
        if (unsynced_) {
            file_.sync();
            unsynced_ = false;
            last_sync_ = platform::tick_count();
        }
        return;
    }
    // Taken before open_file() makes it untrue. It marks the first vertex as a segment start and
    // forces a sync of the first point.
    const bool first = !file_.is_open();
    if (first && !open_file()) {
        return;
    }
    if (!file_.add(fix, position_regained)) {
        gpsLog(u"Track file %s: write failed (%d)", current_path(), file_.error());
        // Stays set until close_file(), so later fixes do not try again, and the points so far
        // remain on the map.
        failed_ = true;
        file_.close();
        return;
    }
    {
        const std::lock_guard<std::mutex> points(points_lock_);
        track_.push_back({fix.longitude, fix.latitude, first || position_regained});
    }
    unsynced_ = true;
    const std::uint32_t now = platform::tick_count();
    // Unsigned subtraction survives the tick count wrapping: from 0xFFFFF000 to 0x2000 is 12288
    // ms, which is due.
    if (first || now - last_sync_ >= k_track_sync_interval_ms) {
        file_.sync();
        unsynced_ = false;
        last_sync_ = now;
    }
}

// Called with `file_lock_` held. A failure sets `failed_`, so it is not repeated for every fix.
bool TrackRecorder::open_file() {
    const std::u16string folder = folder_();
    platform::create_folders(folder);
    const std::u16string name = track_file_name(platform::local_time());
    std::u16string path = platform::path_join(folder, name);
    // Two tracks started within a second (recording switched off and on)
    // get a number rather than one replacing the other.
    for (int n = 2; util::file_exists(path) && n < 100; ++n) {
        path = platform::path_join(
            folder, name.substr(0, name.size() - 4) + platform::format(u"_%d.gpx", n));
    }
    // Dropping the four characters of ".gpx" leaves the date and time. The name inside the file
    // comes from `name`, so it carries no "_2" even when the path does.
    const std::u16string track_name = name.substr(0, name.size() - 4);
    file_ = GpxTrackFile::create(path, track_name);
    if (!file_.is_open()) {
        gpsLog(u"Track file %s failed (%d)", path, file_.error());
        failed_ = true;
        return false;
    }
    gpsLog(u"Track file %s open", path);
    {
        const std::lock_guard<std::mutex> points(points_lock_);
        path_ = path;
        track_.clear();
    }
    last_sync_ = platform::tick_count();
    return true;
}

// Called with `file_lock_` held. current_path() takes `points_lock_` itself, so the log line has
// to come before that lock is taken below; the mutex is not recursive.
void TrackRecorder::close_file() {
    if (file_.is_open()) {
        file_.sync();
        gpsLog(u"Track file %s closed, %d points", current_path(),
               static_cast<int>(file_.points()));
    }
    file_.close();
    // A fresh object drops the old tail position and counts.
    file_ = GpxTrackFile();
    failed_ = false;
    unsynced_ = false;
    const std::lock_guard<std::mutex> points(points_lock_);
    path_.clear();
    track_.clear();
}

void TrackRecorder::set_recording(bool on) {
    // Stored before waiting for the lock, so a fix that gets the lock first is finished normally
    // and later ones turn back.
    recording_.store(on);
    if (!on) {
        const std::lock_guard<std::mutex> hold(file_lock_);
        close_file();
    }
}

void TrackRecorder::finish() {
    recording_.store(false);
    const std::lock_guard<std::mutex> hold(file_lock_);
    close_file();
}

std::vector<TrackVertex> TrackRecorder::current_track() const {
    const std::lock_guard<std::mutex> points(points_lock_);
    return track_;
}

std::u16string TrackRecorder::current_path() const {
    const std::lock_guard<std::mutex> points(points_lock_);
    return path_;
}

std::u16string default_tracks_folder() {
    return platform::path_join(
        platform::path_join(platform::documents_folder(), u"GPS Tracks and Waypoints"), u"Tracks");
}

std::u16string track_file_name(const platform::SystemTime& t) {
    return platform::format(u"%04d-%02d-%02d_%02d-%02d-%02d.gpx", static_cast<int>(t.year),
                            static_cast<int>(t.month), static_cast<int>(t.day),
                            static_cast<int>(t.hour), static_cast<int>(t.minute),
                            static_cast<int>(t.second));
}

TrackRecorder& track_recorder() {
    // Built on the first call, which the language makes safe from several threads at once.
    static detail::NeverDestroyed<TrackRecorder> recorder(&default_tracks_folder);
    return recorder.get();
}

bool record_track_setting() {
    return settings::get_bool(k_setting, false);
}

void set_record_track(bool on) {
    settings::set_bool(k_setting, on);
    track_recorder().set_recording(on);
}

void load_record_track() {
    track_recorder().set_recording(record_track_setting());
}

}  // namespace tarvo::gps
