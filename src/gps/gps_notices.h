#pragma once

// The notices the receiver threads send to the main window. The window
// installs a sink that posts them to itself; a notice of a kind is sent only
// while no notice of that kind is pending, so a busy window sees one notice
// however many changes happened meanwhile.

#include <cstdint>

namespace tarvo::gps {

// The message numbers the main window receives (WM_USER to WM_USER + 4). The
// first four go to the current page; the last asks the user whether to read
// every satellite system (all_talkers.h).
enum class GpsNotice : std::uint32_t {
    status = 1024,
    fix = 1025,
    live_position = 1026,
    satellites = 1027,
    all_talkers_question = 1028,
};

inline constexpr int k_notice_kinds = 5;

inline int notice_index(GpsNotice kind) {
    return static_cast<int>(static_cast<std::uint32_t>(kind) - 1024u);
}

class GpsNoticeSink {
  public:
    virtual ~GpsNoticeSink() = default;
    // Called on a receiver thread; must only queue the notice (post, not send).
    virtual void post_notice(GpsNotice kind) = 0;
};

}  // namespace tarvo::gps
