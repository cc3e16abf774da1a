#pragma once

// The waypoints of the program: one list, loaded from "Waypoints.bin" at
// start-up and written back whole after every change. New and loaded
// waypoints go to the head of the list, so a loaded file reads in reverse
// order. Deleted waypoints stay in the list, flagged, until the store goes
// away: their names stay taken, and every reader skips them.
//
// References to waypoints stay valid for the life of the store.

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "nav/waypoint.h"

namespace tarvo::nav {

// "Waypoints.bin" in "GPS Tracks and Waypoints" of the user's documents.
std::u16string default_waypoints_path();

// The waypoints of a list that are not deleted, in list order.
template <typename List>
class ActiveWaypoints {
  public:
    using Base = decltype(std::declval<List&>().begin());
    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Waypoint;
        using difference_type = std::ptrdiff_t;
        using reference = decltype(*std::declval<Base>());
        using pointer = std::remove_reference_t<reference>*;

        iterator() = default;
        iterator(Base at, Base end) : at_(at), end_(end) { skip(); }
        reference operator*() const { return *at_; }
        pointer operator->() const { return &*at_; }
        iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

      private:
        void skip() {
            while (at_ != end_ && at_->deleted()) {
                ++at_;
            }
        }
        Base at_{};
        Base end_{};
    };

    explicit ActiveWaypoints(List& list) : list_(&list) {}
    iterator begin() const { return iterator(list_->begin(), list_->end()); }
    iterator end() const { return iterator(list_->end(), list_->end()); }
    bool empty() const { return begin() == end(); }

  private:
    List* list_;
};

// The properties dialog of a waypoint as the store sees it: true when the
// user accepted the (possibly edited) waypoint.
using WaypointEditor = std::function<bool(Waypoint& waypoint)>;

class WaypointStore {
  public:
    enum class LoadResult {
        loaded,
        loaded_partly,  // the last record ran past the end of the file and was dropped
        missing,        // no file: an empty store, no message
        damaged,        // message 2130, nothing loaded
        open_failed,    // message 2001, nothing loaded
        read_failed,    // message 2002, nothing loaded
    };

    explicit WaypointStore(std::u16string path = default_waypoints_path());
    WaypointStore(const WaypointStore&) = delete;
    WaypointStore& operator=(const WaypointStore&) = delete;

    const std::u16string& path() const { return path_; }

    // Adds the file's records at the head of the list, in file order.
    LoadResult loadWaypoints();

    // Writes every waypoint that is not deleted, from the head on, to a new
    // file beside the store and puts it in the store's place only once it is
    // complete and on disk: a failed or interrupted save leaves the old file
    // as it was. On failure message 2003 with the path and the error code.
    bool saveWaypoints() const;

    // A new waypoint at the head: the position converted to the stored
    // integers, the date and altitude given, symbol 18, display mode 1,
    // everything else 0.
    Waypoint& createWaypoint(float longitude_deg, float latitude_deg, double created,
                             float altitude, std::u16string_view name);

    // A waypoint read elsewhere (an imported file), put at the head as it is.
    Waypoint& insert_waypoint(Waypoint waypoint);

    // "%03d" of the first number from 1 to 999 that no waypoint's name equals
    // (deleted ones included); "999" when all are taken.
    std::u16string nextFreeName() const;

    // Flags the waypoint deleted; all its other bits stay.
    static void deleteWaypoint(Waypoint& waypoint);

    // Names a new waypoint with nextFreeName, creates it and hands it to the
    // properties dialog: accepted, the store is saved and the answer is true;
    // cancelled, the new waypoint is deleted again. Without an editor the
    // waypoint is accepted as created.
    bool saveCurrentPosition(float longitude_deg, float latitude_deg, double created,
                             float altitude, const WaypointEditor& edit);

    // The waypoints that are not deleted, from the head on.
    ActiveWaypoints<std::forward_list<Waypoint>> waypoints() { return ActiveWaypoints(list_); }
    ActiveWaypoints<const std::forward_list<Waypoint>> waypoints() const {
        return ActiveWaypoints(list_);
    }

    // Every waypoint in the list, deleted ones too.
    const std::forward_list<Waypoint>& all() const { return list_; }

  private:
    std::u16string path_;
    std::forward_list<Waypoint> list_;
};

}  // namespace tarvo::nav
