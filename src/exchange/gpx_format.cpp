/*
 * Converts between GPX files and the waypoint store. On import, the reader has its bytes parsed
 * into a GpxDocument, turns each entry into a store waypoint with waypoint_from and inserts it. On
 * export, the writer puts one wpt element per waypoint between a fixed header and trailer. Both
 * directions use k_units_per_degree for positions, and the header declares the gpxx prefix that
 * waypoint_element needs for its extension block.
 */
#include "exchange/gpx_format.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "exchange/garmin_symbols.h"
#include "exchange/gpx_document.h"
#include "nav/gpx_text.h"
#include "nav/waypoint_store.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"
#include "util/buffered_file.h"

namespace tarvo::exchange {

namespace {

// The full circle is 2^32 units, so 90 degrees is 1073741824 units and one unit is about
// 0.000000084 degrees.
constexpr double k_units_per_degree = 4294967296.0 / 360.0;

constexpr std::string_view k_header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tarvo\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
    "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
constexpr std::string_view k_trailer = "</gpx>\n";

// A number the store's single precision can hold; a larger one (a damaged
// or hostile file) counts as absent.
std::optional<float> as_float(std::optional<double> value) {
    // The range test has to come before the cast, because C++ leaves the conversion of a double
    // outside float's range undefined. A value of 1e39 gives nothing here, just like a missing
    // one.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(*value);
}

nav::Waypoint waypoint_from(const GpxWaypoint& from) {
    nav::Waypoint w;
    w.latitude = gpx_degrees_to_units(from.latitude);
    w.longitude = gpx_degrees_to_units(from.longitude);
    // A missing time becomes 0, which waypoint_element takes as no time and leaves out of the
    // file.
    w.created = from.time.value_or(0.0);
    w.altitude = as_float(from.elevation).value_or(0.0f);
    w.name = from.name;
    // The comment is what the list shows; a file with only a description
    // (as phones write them) shows that. A description of its own rides
    // along as the third text, as MapSource files carry it.
    w.description = from.comment.empty() ? from.description : from.comment;
    // With comment "A" and description "B" the waypoint gets description "A" and text3 "B". With
    // only "B" the two are equal and text3 stays unset, so the same text is not kept twice.
    if (from.description != w.description) {
        w.text3 = from.description;
    }
    w.symbol = garmin_symbol_code(from.symbol).value_or(nav::Waypoint::k_new_symbol);
    w.displayMode = nav::Waypoint::k_new_display_mode;
    w.proximity = as_float(from.proximity).value_or(0.0f);
    // The flag tells a depth of 0 from no depth at all. Proximity has no such flag, so there 0
    // itself means none.
    if (const std::optional<float> depth = as_float(from.depth)) {
        w.depth = *depth;
        w.flags |= nav::Waypoint::k_has_depth;
    }
    if (const std::optional<float> temperature = as_float(from.temperature)) {
        w.temperature = *temperature;
        w.flags |= nav::Waypoint::k_has_temperature;
    }
    return w;
}

class GpxReader final : public WaypointReader {
  public:
    explicit GpxReader(platform::ByteView bytes) : bytes_(bytes) {}

    // Nothing is inserted until the whole document has proved valid, so a damaged file leaves the
    // store as it was. The count is added to, not reset, so the caller sets its starting value.
    void read(nav::WaypointStore& store, int& count) override {
        const GpxDocument document = read_gpx(bytes_);
        if (!document.valid) {
            platform::show_message(platform::MessageKind::error,
                                   platform::load_string(k_text_damaged_file));
            return;
        }
        for (const GpxWaypoint& w : document.waypoints) {
            store.insert_waypoint(waypoint_from(w));
            ++count;
        }
        // This comes after the loop, so a file holding only routes or tracks inserts nothing but
        // still tells the user why.
        if (document.route_points > 0 || document.track_points > 0) {
            platform::show_message(platform::MessageKind::information,
                                   platform::format(platform::load_string(k_text_gpx_skipped),
                                                    document.route_points, document.track_points));
        }
    }

  private:
    platform::ByteView bytes_;
};

// The value goes in as it is. Callers pass formatted numbers or text that is already escaped,
// since a raw "<" or "&" would break the XML.
void add_element(std::string& out, std::string_view indent, std::string_view name,
                 std::string_view value) {
    out.append(indent).append("<").append(name).append(">");
    out.append(value);
    out.append("</").append(name).append(">\n");
}

void add_text_element(std::string& out, std::string_view name, std::u16string_view text) {
    if (text.empty()) {
        return;
    }
    std::string escaped;
    nav::append_xml_text(escaped, text);
    add_element(out, "    ", name, escaped);
}

std::string waypoint_element(const nav::Waypoint& w) {
    std::string out = "  <wpt lat=\"" + nav::gpx_fixed(gpx_units_to_degrees(w.latitude), 9) +
                      "\" lon=\"" + nav::gpx_fixed(gpx_units_to_degrees(w.longitude), 9) + "\">\n";
    // GPX 1.1 defines the children of wpt as a sequence, so the elements must keep this order,
    // with the extensions last, for the file to validate.
    add_element(out, "    ", "ele", nav::gpx_shortest(w.altitude));
    if (w.created != 0.0) {
        const std::string time = nav::gpx_time(w.created);
        // An empty result means no time text, and the element is then left out rather than written
        // empty.
        if (!time.empty()) {
            add_element(out, "    ", "time", time);
        }
    }
    add_text_element(out, "name", w.name);
    add_text_element(out, "cmt", w.description);
    // Readers that show only the description see the comment there too.
    add_text_element(out, "desc", w.text3.empty() ? w.description : w.text3);
    add_text_element(out, "sym", garmin_symbol_name(w.symbol));
    // The wrapper is opened only when at least one of the three values will be written, so it
    // never stands empty.
    if (w.proximity != 0.0f || w.has_depth() || w.has_temperature()) {
        out += "    <extensions>\n      <gpxx:WaypointExtension>\n";
        if (w.proximity != 0.0f) {
            add_element(out, "        ", "gpxx:Proximity", nav::gpx_shortest(w.proximity));
        }
        if (w.has_temperature()) {
            add_element(out, "        ", "gpxx:Temperature", nav::gpx_shortest(w.temperature));
        }
        if (w.has_depth()) {
            add_element(out, "        ", "gpxx:Depth", nav::gpx_shortest(w.depth));
        }
        out += "      </gpxx:WaypointExtension>\n    </extensions>\n";
    }
    out += "  </wpt>\n";
    return out;
}

class GpxWriter final : public WaypointWriter {
  public:
    bool write(const nav::WaypointStore& store, platform::File& file) override {
        util::BufferedFile out(file);
        out.write_bytes(k_header.data(), k_header.size());
        // Names need not be unique in GPX: every point goes, from the head on.
        for (const nav::Waypoint& w : store.waypoints()) {
            const std::string element = waypoint_element(w);
            out.write_bytes(element.data(), element.size());
        }
        out.write_bytes(k_trailer.data(), k_trailer.size());
        // The flush must come before failed() is asked, so that a failure to write the last
        // buffered bytes counts too.
        out.flush();
        return !out.failed();
    }
};

}  // namespace

nav::WaypointUnits gpx_degrees_to_units(double degrees) {
    // Adding 0.5 before floor rounds to the nearest unit for negative degrees as well. The 64-bit
    // step is needed because 180 degrees gives 2147483648, one more than a signed 32-bit value
    // holds; its low 32 bits read as signed are -2147483648, which is -180 degrees.
    const auto units = static_cast<std::int64_t>(std::floor(degrees * k_units_per_degree + 0.5));
    // 180° east is 180° west: the unit wraps around the circle.
    return static_cast<nav::WaypointUnits>(static_cast<std::uint32_t>(units & 0xFFFFFFFF));
}

double gpx_units_to_degrees(nav::WaypointUnits units) {
    return units / k_units_per_degree;
}

bool detect_gpx(platform::ByteView bytes) {
    // The look at the beginning comes first, so other formats are turned away without a full
    // parse. XML that breaks off further down passes the first test but fails the second.
    return starts_like_gpx(bytes) && read_gpx(bytes).valid;
}

std::unique_ptr<WaypointReader> make_gpx_reader(platform::ByteView bytes) {
    return std::make_unique<GpxReader>(bytes);
}

std::unique_ptr<WaypointWriter> make_gpx_writer() {
    return std::make_unique<GpxWriter>();
}

}  // namespace tarvo::exchange
