/*
 * Keeps waypoints in a singly linked list and moves that list between memory and one file. Loading
 * maps the file, decodes it and pushes the records onto the list; saving encodes the records not
 * flagged deleted into a sibling file, which then replaces the store. Creating, inserting and
 * deleting change only the list, so a change reaches the disk when saveWaypoints runs, as
 * saveCurrentPosition does after an accepted edit.
 */
#include "nav/waypoint_store.h"

#include <bitset>
#include <cerrno>

#include "nav/detail/file_messages.h"
#include "nav/waypoint_file.h"
#include "platform/device_folders.h"
#include "platform/file.h"
#include "platform/file_mapping.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "util/buffered_file.h"
#include "util/file_helpers.h"

namespace tarvo::nav {
namespace {

constexpr std::u16string_view k_folder_name = u"GPS Tracks and Waypoints";
constexpr std::u16string_view k_file_name = u"Waypoints.bin";
// The new file is written under this suffix beside the store and renamed.
constexpr std::u16string_view k_new_file_suffix = u".new";

// Three digits are the limit that numbered_name and the "%03d" format share; a larger value would
// give names that numbered_name no longer recognises.
constexpr int k_max_free_name = 999;

// The number a name of the form "%03d" stands for, 0 for any other name.
int numbered_name(std::u16string_view name) {
    // "042" runs 0, 4, 42. "000" also gives 0, so it counts as unnumbered, like "42" or "Home".
    if (name.size() != 3) {
        return 0;
    }
    int n = 0;
    for (char16_t c : name) {
        if (c < u'0' || c > u'9') {
            return 0;
        }
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The result is asked for once, after the flush, so that it also covers bytes still held in the
// buffer.
bool write_store_file(platform::File& file, const std::forward_list<Waypoint>& list) {
    util::BufferedFile out(file);
    const std::vector<std::uint8_t> header = encode_waypoint_header();
    out.write_bytes(header.data(), header.size());
    for (const Waypoint& w : list) {
        if (!w.deleted()) {
            const std::vector<std::uint8_t> record = encode_waypoint_record(w);
            out.write_bytes(record.data(), record.size());
        }
    }
    out.flush();
    return !out.failed();
}

}  // namespace

std::u16string default_waypoints_path() {
    return platform::path_join(platform::path_join(platform::documents_folder(), k_folder_name),
                               k_file_name);
}

WaypointStore::WaypointStore(std::u16string path) : path_(std::move(path)) {}

WaypointStore::LoadResult WaypointStore::loadWaypoints() {
    if (!util::file_exists(path_)) {
        return LoadResult::missing;
    }
    {
        // Opened only to tell a file that can't be opened from one that can't be mapped, as each
        // has its own message. The inner scope ends the probe before the mapping starts.
        const platform::File probe = platform::File::open(path_, platform::File::Mode::read_only);
        if (!probe.is_open()) {
            detail::report_file_error(detail::k_text_open_error, path_, probe.error());
            return LoadResult::open_failed;
        }
    }
    const platform::FileMapping mapping = platform::FileMapping::open(path_);
    if (!mapping.is_open()) {
        detail::report_file_error(detail::k_text_read_error, path_, mapping.error());
        return LoadResult::read_failed;
    }
    WaypointFileContents contents = read_waypoint_file(mapping.view());
    // Checked before the list is touched, so a damaged file leaves the store as it was. A file cut
    // short goes on and keeps the records that were read.
    if (contents.status == WaypointFileContents::Status::damaged) {
        detail::report_error(detail::k_text_waypoints_damaged);
        return LoadResult::damaged;
    }
    // Records A, B, C end up as C, B, A in front of what the list already held. Nothing is cleared
    // first, so a second load adds the records again.
    for (Waypoint& w : contents.records) {
        list_.push_front(std::move(w));
    }
    return contents.status == WaypointFileContents::Status::cut_short ? LoadResult::loaded_partly
                                                                      : LoadResult::loaded;
}

bool WaypointStore::saveWaypoints() const {
    const std::u16string_view folder = platform::path_folder(path_);
    if (!folder.empty() && !util::file_exists(folder)) {
        platform::create_folder(folder);
    }
    const std::u16string new_path = path_ + std::u16string(k_new_file_suffix);
    platform::File file = platform::File::open(new_path, platform::File::Mode::create_always);
    if (!file.is_open()) {
        detail::report_file_error(detail::k_text_write_error, path_, file.error());
        return false;
    }
    // The sync must come before the rename: otherwise a power loss could leave the store's name on
    // a file whose data never reached the disk.
    const bool written = write_store_file(file, list_) && file.sync();
    // Some failures leave no errno behind; the message still needs a code.
    const int write_error = written ? 0 : (file.error() != 0 ? file.error() : EIO);
    file.close();
    int rename_error = 0;
    // A failed write skips the replacement and leaves the old store alone. Either failure removes
    // the new file, and the message names the store's path, not the temporary one.
    if (!written || !platform::replace_file(new_path, path_, &rename_error)) {
        platform::remove_file(new_path);
        detail::report_file_error(detail::k_text_write_error, path_,
                                  written ? rename_error : write_error);
        return false;
    }
    return true;
}

Waypoint& WaypointStore::createWaypoint(float longitude_deg, float latitude_deg, double created,
                                        float altitude, std::u16string_view name) {
    Waypoint w;
    w.longitude = degrees_to_waypoint_units(longitude_deg);
    w.latitude = degrees_to_waypoint_units(latitude_deg);
    w.created = created;
    w.altitude = altitude;
    w.symbol = Waypoint::k_new_symbol;
    w.displayMode = Waypoint::k_new_display_mode;
    w.name = name;
    return insert_waypoint(std::move(w));
}

// A forward_list never moves its nodes, so the returned reference survives later insertions; a
// vector here would break callers that keep it.
Waypoint& WaypointStore::insert_waypoint(Waypoint waypoint) {
    list_.push_front(std::move(waypoint));
    return list_.front();
}

std::u16string WaypointStore::nextFreeName() const {
    // Indexed by number, 0 to 999. Bit 0 collects the names that are not numbers, and the search
    // below starts at 1 to pass over it. "001", "003" and "Home" set bits 1, 3 and 0, which gives
    // "002".
    std::bitset<k_max_free_name + 1> taken;
    for (const Waypoint& w : list_) {
        taken.set(static_cast<std::size_t>(numbered_name(w.name)));
    }
    for (int n = 1; n <= k_max_free_name; ++n) {
        if (!taken.test(static_cast<std::size_t>(n))) {
            return platform::format(u"%03d", n);
        }
    }
    return platform::format(u"%03d", k_max_free_name);
}

void WaypointStore::deleteWaypoint(Waypoint& waypoint) {
    waypoint.flags |= Waypoint::k_deleted;
}

bool WaypointStore::saveCurrentPosition(float longitude_deg, float latitude_deg, double created,
                                        float altitude, const WaypointEditor& edit) {
    // The name is chosen before the waypoint joins the list, so the waypoint does not count
    // against itself.
    Waypoint& w = createWaypoint(longitude_deg, latitude_deg, created, altitude, nextFreeName());
    // The editor works on the list's own element, so its edits need no copying back. After a
    // cancel the flagged entry still holds its name: if "004" was cancelled, that number is not
    // offered again.
    if (edit && !edit(w)) {
        deleteWaypoint(w);
        return false;
    }
    saveWaypoints();
    return true;
}

}  // namespace tarvo::nav
