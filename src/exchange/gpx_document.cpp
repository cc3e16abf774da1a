/*
 * Turns the bytes of a GPX file into waypoints and counts of route and track points, using Expat's
 * callbacks. Each start tag extends a path of local names, and that path decides whether a
 * waypoint begins, a point is counted or a field starts gathering text. The matching end tag
 * converts the text, stores a finished waypoint and shortens the path. The same parse, stopped at
 * the root element, serves as the quick format check. A syntax error during a full read discards
 * what was gathered before it.
 */
#include "exchange/gpx_document.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "exchange/code_page.h"
#include "nav/gpx_text.h"
#include "platform/text.h"

namespace tarvo::exchange {

namespace {

// Expat hands names as "namespace-URI<separator>local-name"; GPX 1.0 and 1.1
// differ only in the URI, so elements are known by their local name.
constexpr char k_namespace_separator = '\x1f';

// No field of a waypoint needs more; a longer text is cut, not kept whole in
// memory a second time.
constexpr std::size_t k_max_text = 64 * 1024;

// The bytes go to the parser in pieces, since its length is an int.
constexpr std::size_t k_piece = 1 << 20;

// Expat reads UTF-8, UTF-16, ISO-8859-1 and ASCII by itself; GPX files of
// older Windows programs declare their ANSI page, of which the two the
// MapSource formats know are read too. Characters a page leaves undefined
// become U+FFFD.
int XMLCALL on_unknown_encoding(void*, const XML_Char* name, XML_Encoding* info) {
    // The names are in lower case because the declared one is lowered before comparing:
    // "Windows-1251" matches "windows-1251".
    struct Known {
        std::string_view name;
        CodePage page;
    };
    constexpr Known known[] = {
        {"windows-1251", CodePage::cyrillic},
        {"cp1251", CodePage::cyrillic},
        {"windows-1252", CodePage::western},
        {"cp1252", CodePage::western},
    };
    std::string lower(name);
    for (char& c : lower) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const Known& k : known) {
        if (lower == k.name) {
            // Expat wants a character for each of the 256 byte values. Taking element 0 relies on
            // the conversion giving one character per byte.
            for (int byte = 0; byte < 256; ++byte) {
                const std::uint8_t b = static_cast<std::uint8_t>(byte);
                info->map[byte] = to_utf16(std::span<const std::uint8_t>(&b, 1), k.page)[0];
            }
            // A page with one byte per character needs no convert function, and without data there
            // is nothing to release.
            info->data = nullptr;
            info->convert = nullptr;
            info->release = nullptr;
            return XML_STATUS_OK;
        }
    }
    return XML_STATUS_ERROR;
}

// A name "uri\x1fwpt" gives "wpt"; one without a namespace comes back whole. The result views
// Expat's own buffer, which is only good during the callback, so the path keeps copies.
std::string_view local_name(const XML_Char* name) {
    const std::string_view full(name);
    const std::size_t at = full.rfind(k_namespace_separator);
    return at == std::string_view::npos ? full : full.substr(at + 1);
}

// What the text being gathered is for; none means that text is ignored.
enum class Field {
    none,
    name,
    comment,
    description,
    elevation,
    time,
    symbol,
    proximity,
    depth,
    temperature
};

struct FieldName {
    std::string_view element;
    Field field;
};

// The children of <wpt> the store keeps.
constexpr std::array<FieldName, 6> k_waypoint_fields = {{
    {"name", Field::name},
    {"cmt", Field::comment},
    {"desc", Field::description},
    {"ele", Field::elevation},
    {"time", Field::time},
    {"sym", Field::symbol},
}};

// The elements of the waypoint extension, at any depth under <extensions>.
constexpr std::array<FieldName, 3> k_extension_fields = {{
    {"Proximity", Field::proximity},
    {"Depth", Field::depth},
    {"Temperature", Field::temperature},
}};

// The comparison is exact, case included: "Depth" is found among the extension fields, "depth" is
// not. An unlisted element gives none, which begin_field() ignores.
template <std::size_t N>
Field field_named(const std::array<FieldName, N>& table, std::string_view element) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [element](const FieldName& f) { return f.element == element; });
    return found == table.end() ? Field::none : found->field;
}

// The state of one parse, shared by the callbacks. Nothing resets it and the document is moved out
// at the end, so an object is good for one run() only.
class GpxParse {
  public:
    // The null encoding leaves the choice to the document's own declaration or byte order mark.
    GpxParse() : parser_(XML_ParserCreateNS(nullptr, k_namespace_separator), &XML_ParserFree) {}

    // Runs the parser over the bytes; `root_only` stops at the root element.
    GpxDocument run(platform::ByteView bytes, bool root_only) {
        root_only_ = root_only;
        XML_Parser p = parser_.get();
        // Expat returns null when it cannot get the memory for a parser.
        if (p == nullptr) {
            return {};
        }
        // The callbacks are static functions; this pointer is how they find the object again.
        XML_SetUserData(p, this);
        XML_SetElementHandler(p, &GpxParse::on_start, &GpxParse::on_end);
        XML_SetCharacterDataHandler(p, &GpxParse::on_text);
        XML_SetStartDoctypeDeclHandler(p, &GpxParse::on_doctype);
        XML_SetUnknownEncodingHandler(p, &on_unknown_encoding, nullptr);
        std::size_t at = 0;
        // The body runs once even for no bytes, so Expat gets its final call and reports the
        // missing root as an error. With 2.5 MiB the pieces are 1, 1 and 0.5 MiB, and only the
        // third is marked last.
        do {
            const std::size_t piece = std::min(k_piece, bytes.size() - at);
            const bool last = at + piece == bytes.size();
            const XML_Status status =
                XML_Parse(p, reinterpret_cast<const char*>(bytes.data()) + at,
                          static_cast<int>(piece), last ? XML_TRUE : XML_FALSE);
            // Must come before the status check: XML_Parse also reports an error after a stop of
            // our own, and a stop at a "gpx" root is a success.
            if (stopped_) {
                break;
            }
            if (status != XML_STATUS_OK) {
                return {};
            }
            at += piece;
        } while (at < bytes.size());
        // Stops for a document type or a foreign root end here, as they left the loop without a
        // look at the status.
        if (refused_ || !root_is_gpx_) {
            return {};
        }
        document_.valid = true;
        return std::move(document_);
    }

  private:
    static void on_start(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<GpxParse*>(self)->start(local_name(name), attributes);
    }
    static void on_end(void* self, const XML_Char*) { static_cast<GpxParse*>(self)->end(); }
    static void on_text(void* self, const XML_Char* text, int length) {
        auto* parse = static_cast<GpxParse*>(self);
        // Expat may deliver one text in several calls, so the pieces are joined. Once k_max_text
        // bytes are held, the rest is dropped and parsing goes on.
        if (parse->field_ != Field::none && parse->text_.size() < k_max_text) {
            parse->text_.append(text, std::min<std::size_t>(static_cast<std::size_t>(length),
                                                            k_max_text - parse->text_.size()));
        }
    }
    // A GPX file declares no document type; refusing one keeps entity
    // definitions, and what they can be made to expand to, out of the reader.
    static void on_doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto* parse = static_cast<GpxParse*>(self);
        parse->refused_ = true;
        parse->stop();
    }

    void stop() {
        stopped_ = true;
        // XML_FALSE makes the stop final; the parser cannot be resumed.
        XML_StopParser(parser_.get(), XML_FALSE);
    }

    // An exact match, not a prefix. The sizes are compared first because std::equal would
    // otherwise read past a shorter path_.
    bool under(std::initializer_list<std::string_view> path) const {
        return path.size() == path_.size() && std::equal(path.begin(), path.end(), path_.begin());
    }

    void start(std::string_view name, const XML_Char** attributes) {
        if (stopped_) {
            return;
        }
        // An empty path means the root, since XML allows only one and the path is not empty again
        // before it closes.
        if (path_.empty()) {
            root_is_gpx_ = name == "gpx";
            if (root_only_ || !root_is_gpx_) {
                stop();
                return;
            }
        }
        // Added before the tests below, so path and depth include the new element: a child of
        // <wpt> is at depth 3.
        path_.emplace_back(name);
        if (under({"gpx", "wpt"})) {
            begin_waypoint(attributes);
        } else if (under({"gpx", "rte", "rtept"})) {
            ++document_.route_points;
        } else if (under({"gpx", "trk", "trkseg", "trkpt"})) {
            ++document_.track_points;
        } else if (in_waypoint_ && path_.size() == 3) {
            begin_field(field_named(k_waypoint_fields, name));
        } else if (in_waypoint_ && path_.size() > 3 && path_[2] == "extensions") {
            // Elements may be nested here, as in gpx/wpt/extensions/x/Depth at depth 5. A "name"
            // in there is not taken for the waypoint's name.
            begin_field(field_named(k_extension_fields, name));
        }
    }

    void end() {
        // A stopped parser still ends the element it stopped in (an empty
        // root, say), which was never entered.
        if (stopped_ || path_.empty()) {
            return;
        }
        // Only the element that opened the field closes it; the end of one nested inside leaves it
        // open, and its text was gathered too.
        if (field_ != Field::none && path_.size() == field_depth_) {
            end_field();
        }
        // Inside a waypoint, depth 2 can only be the <wpt> itself. One without a valid position
        // was parsed like the others and is dropped here.
        if (in_waypoint_ && path_.size() == 2) {
            if (waypoint_placed_) {
                document_.waypoints.push_back(std::move(waypoint_));
            }
            in_waypoint_ = false;
        }
        // Comes last, because the depth tests above count the element that is ending.
        path_.pop_back();
    }

    void begin_waypoint(const XML_Char** attributes) {
        in_waypoint_ = true;
        // Clears what the previous waypoint left, so its fields cannot leak into this one.
        waypoint_ = GpxWaypoint{};
        std::optional<double> latitude;
        std::optional<double> longitude;
        // Expat passes names and values in turn, ended by a null name, hence the step of two.
        for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
            const std::string_view attribute(a[0]);
            if (attribute == "lat") {
                latitude = nav::parse_gpx_number(a[1]);
            } else if (attribute == "lon") {
                longitude = nav::parse_gpx_number(a[1]);
            }
        }
        // A point without a place on the globe cannot become a waypoint.
        waypoint_placed_ = latitude && longitude && *latitude >= -90.0 && *latitude <= 90.0 &&
                           *longitude >= -180.0 && *longitude <= 180.0;
        if (waypoint_placed_) {
            waypoint_.latitude = *latitude;
            waypoint_.longitude = *longitude;
        }
    }

    void begin_field(Field field) {
        // An open field is not replaced by a listed element nested in it, so field_depth_ keeps
        // the depth of the outer one.
        if (field == Field::none || field_ != Field::none) {
            return;
        }
        field_ = field;
        field_depth_ = path_.size();
        text_.clear();
    }

    // A repeated element overwrites the earlier value, so the last one counts.
    void end_field() {
        GpxWaypoint& w = waypoint_;
        switch (field_) {
            case Field::name:
                w.name = platform::from_utf8(text_);
                break;
            case Field::comment:
                w.comment = platform::from_utf8(text_);
                break;
            case Field::description:
                w.description = platform::from_utf8(text_);
                break;
            case Field::symbol:
                w.symbol = platform::from_utf8(text_);
                break;
            case Field::elevation:
                w.elevation = nav::parse_gpx_number(text_);
                break;
            case Field::time:
                w.time = nav::parse_gpx_time(text_);
                break;
            case Field::proximity:
                w.proximity = nav::parse_gpx_number(text_);
                break;
            case Field::depth:
                w.depth = nav::parse_gpx_number(text_);
                break;
            case Field::temperature:
                w.temperature = nav::parse_gpx_number(text_);
                break;
            case Field::none:
                break;
        }
        field_ = Field::none;
        text_.clear();
    }

    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser_;
    bool root_only_ = false;
    bool stopped_ = false;
    bool refused_ = false;
    bool root_is_gpx_ = false;
    std::vector<std::string> path_;  // local names from the root down
    GpxDocument document_;
    bool in_waypoint_ = false;
    bool waypoint_placed_ = false;
    GpxWaypoint waypoint_;
    Field field_ = Field::none;
    std::size_t field_depth_ = 0;
    std::string text_;
};

}  // namespace

// Either the whole input is well-formed or the result is empty and not valid.
GpxDocument read_gpx(platform::ByteView bytes) {
    return GpxParse().run(bytes, false);
}

// Looks no further than the root's start tag, so a file damaged after it still passes here and
// fails in read_gpx().
bool starts_like_gpx(platform::ByteView bytes) {
    return GpxParse().run(bytes, true).valid;
}

}  // namespace tarvo::exchange
