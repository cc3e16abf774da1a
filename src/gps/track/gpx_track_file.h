#pragma once

// A GPX 1.1 track file written point by point and valid after every write:
// each point goes to the place of the closing tags and the closing tags
// follow it in the same write, so the file on disk always ends in
// "</trkseg></trk></gpx>". Nothing is held back in the program: a process
// killed between two points leaves every point written before it. A position
// lost in between starts a new segment.

#include <cstdint>
#include <string>
#include <string_view>

#include "gps/gps_fix.h"
#include "platform/file.h"

namespace tarvo::gps {

class GpxTrackFile {
  public:
    GpxTrackFile() = default;

    // Creates (or replaces) the file and writes the head of the track named
    // `track_name`; is_open() says whether it worked, error() why not.
    static GpxTrackFile create(std::u16string_view path, std::u16string_view track_name);
    // The same into `file`, open for writing and empty, which the caller
    // owns and must keep open while the track writes to it (say, a file put
    // in place only when the whole track is there).
    static GpxTrackFile over(platform::File& file, std::u16string_view track_name);

    bool is_open() const { return file().is_open() && !failed_; }
    int error() const { return file().error(); }

    // Adds the fix (it must have a position) as a point: time, altitude,
    // satellites and HDOP when present, speed (m/s) and course as Garmin's
    // track point extension. `new_segment` ends the segment before it when
    // that holds points. False when the write came up short; the file is
    // then left as it is.
    bool add(const GpsFix& fix, bool new_segment);

    // Makes what was written durable (the points are already with the
    // system, which is all a killed process needs).
    bool sync() { return file().sync(); }
    void close() { file().close(); }

    std::size_t points() const { return points_; }
    // Segments holding points: none before the first point.
    int segments() const { return segments_; }

  private:
    bool write_head(std::u16string_view track_name);
    bool write_at_tail(const std::string& text);
    platform::File& file() { return given_ != nullptr ? *given_ : own_; }
    const platform::File& file() const { return given_ != nullptr ? *given_ : own_; }

    platform::File own_;
    platform::File* given_ = nullptr;  // the caller's file, when over() made the track
    std::uint64_t tail_ = 0;           // where the closing tags begin
    bool failed_ = false;
    std::size_t points_ = 0;
    int segments_ = 0;
};

// The text of one track point, for the file and for tests.
std::string gpx_track_point(const GpsFix& fix);

}  // namespace tarvo::gps
