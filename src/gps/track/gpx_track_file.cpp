/*
 * Builds GPX text for single fixes and keeps a track file complete while it grows. The head is
 * written once when a track is made. After that, each point overwrites the closing tags at `tail_`
 * and writes them again behind itself. `tail_` and the two counts move only after a whole write,
 * so they describe what the file really holds.
 */
#include "gps/track/gpx_track_file.h"

#include "nav/gpx_text.h"

namespace tarvo::gps {

namespace {

constexpr std::string_view k_head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tarvo\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
    "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
    "  <trk>\n";
constexpr std::string_view k_segment_break = "    </trkseg>\n    <trkseg>\n";
constexpr std::string_view k_tail = "    </trkseg>\n  </trk>\n</gpx>\n";

// Fix speeds are in km/h and the extension wants m/s: 36 km/h gives 10.
constexpr double k_metres_per_second_per_kmh = 1.0 / 3.6;

// The value goes in unescaped, which suits the number and time texts passed here. Free text such
// as the track name needs append_xml_text instead.
void add_element(std::string& out, std::string_view name, std::string_view value) {
    out.append("        <").append(name).append(">").append(value);
    out.append("</").append(name).append(">\n");
}

}  // namespace

std::string gpx_track_point(const GpsFix& fix) {
    std::string out = "      <trkpt lat=\"" + nav::gpx_fixed(fix.latitude, 7) + "\" lon=\"" +
                      nav::gpx_fixed(fix.longitude, 7) + "\">\n";
    if (fix.has(Altitude)) {
        add_element(out, "ele", nav::gpx_shortest(fix.altitude));
    }
    if (fix.has(Time)) {
        const std::string time = nav::gpx_time(fix.time);
        // A time that gives no text leaves the element out rather than writing an empty one.
        if (!time.empty()) {
            add_element(out, "time", time);
        }
    }
    if (fix.has(SatellitesUsed) && fix.satellitesUsed >= 0) {
        add_element(out, "sat", std::to_string(fix.satellitesUsed));
    }
    if (fix.has(Hdop)) {
        add_element(out, "hdop", nav::gpx_fixed(fix.hdop, 2));
    }
    // The wrapper is written only when speed or course will stand inside it, so no empty extension
    // appears.
    if (fix.has(Speed) || fix.has(Course)) {
        out += "        <extensions>\n          <gpxtpx:TrackPointExtension>\n";
        if (fix.has(Speed)) {
            out += "            <gpxtpx:speed>" +
                   nav::gpx_fixed(fix.speed * k_metres_per_second_per_kmh, 3) + "</gpxtpx:speed>\n";
        }
        if (fix.has(Course)) {
            out += "            <gpxtpx:course>" + nav::gpx_fixed(fix.course, 1) +
                   "</gpxtpx:course>\n";
        }
        out += "          </gpxtpx:TrackPointExtension>\n        </extensions>\n";
    }
    out += "      </trkpt>\n";
    return out;
}

GpxTrackFile GpxTrackFile::create(std::u16string_view path, std::u16string_view track_name) {
    GpxTrackFile track;
    track.own_ = platform::File::open(path, platform::File::Mode::create_always);
    // When the file did not open, `failed_` stays false. is_open() is still false through the file
    // itself, and error() gives its code.
    if (track.own_.is_open()) {
        track.failed_ = !track.write_head(track_name);
    }
    return track;
}

GpxTrackFile GpxTrackFile::over(platform::File& file, std::u16string_view track_name) {
    GpxTrackFile track;
    track.given_ = &file;
    if (file.is_open()) {
        track.failed_ = !track.write_head(track_name);
    }
    return track;
}

bool GpxTrackFile::write_head(std::u16string_view track_name) {
    std::string head(k_head);
    head += "    <name>";
    nav::append_xml_text(head, track_name);
    head += "</name>\n    <trkseg>\n";
    if (file().write(head.data(), head.size()) != head.size()) {
        return false;
    }
    // The closing tags go right behind the head. Writing them with no new text makes a track
    // without points a complete document too.
    tail_ = head.size();
    return write_at_tail({});
}

bool GpxTrackFile::add(const GpsFix& fix, bool new_segment) {
    if (!is_open() || !fix.has(Position)) {
        return false;
    }
    // A segment ends only when it holds points.
    const bool breaks = new_segment && points_ > 0;
    std::string text;
    if (breaks) {
        text = k_segment_break;
    }
    text += gpx_track_point(fix);
    if (!write_at_tail(text)) {
        return false;
    }
    // The head has already opened the first segment, so the first point counts it whatever
    // `new_segment` says. Points added with true, false, true give three points in two segments.
    if (breaks || points_ == 0) {
        ++segments_;
    }
    ++points_;
    return true;
}

// The new text plus the closing tags is never shorter than the tags it covers, so a full write
// leaves no old bytes behind it.
bool GpxTrackFile::write_at_tail(const std::string& text) {
    // One write for the new text and the closing tags after it.
    const std::string whole = text + std::string(k_tail);
    platform::File& out = file();
    if (!out.seek(tail_) || out.write(whole.data(), whole.size()) != whole.size()) {
        // What did get written ends where the old closing tags began: put
        // them back, so the file keeps the points it had.
        if (out.seek(tail_)) {
            out.write(k_tail.data(), k_tail.size());
        }
        return false;
    }
    // Advances past the new text only: with the tags at 600 and a point of 200 bytes, the next
    // write starts at 800, over the tags.
    tail_ += text.size();
    return true;
}

}  // namespace tarvo::gps
