#include "exchange/gdb_format.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "exchange/code_page.h"
#include "exchange/record_io.h"
#include "nav/waypoint_store.h"
#include "platform/user_messages.h"
#include "util/buffered_file.h"

namespace tarvo::exchange {

namespace {

constexpr std::size_t k_min_file_size = 45;
constexpr std::string_view k_signature{"MsRcf\0", 6};
// Written by MapSource (and by us) right after the 'A' record, without a frame.
constexpr std::string_view k_creator_tag{"MapSource\0", 10};

// The last version whose layout we know; MapSource 6.3 wrote it.
constexpr std::uint16_t k_written_version = 107;
constexpr std::u16string_view k_newer_version_text =
    u"The file is created by a version of MapSource later than 6.3. Such format was not "
    u"tested, and result of file loading may be unpredictable.";

// The creator record as MapSource 6.0 wrote it: program version 600, the
// build name "KG", its date and time.
constexpr std::uint16_t k_creator_version = 600;
constexpr std::string_view k_creator_build{
    "KG\0Mar 19 2005\0"
    "21:10:29\0",
    24};

constexpr double k_unix_epoch_ole = 25569.0;  // 1970-01-01 00:00 as an OLE Automation date
constexpr double k_seconds_per_day = 86400.0;

bool starts_with(platform::ByteView bytes, std::size_t offset, std::string_view what) {
    return bytes.contains(offset, what.size()) &&
           std::memcmp(bytes.data() + offset, what.data(), what.size()) == 0;
}

// An optional double behind its presence byte: nothing when a byte is
// missing, else the value or none.
struct OptionalDouble {
    bool present = false;
    double value = 0;
};

std::optional<OptionalDouble> read_optional_double(ByteCursor& cursor) {
    const auto present = cursor.u8();
    if (!present) {
        return std::nullopt;
    }
    OptionalDouble result;
    if (*present == 1) {
        const auto value = cursor.f64();
        if (!value) {
            return std::nullopt;
        }
        result.present = true;
        result.value = *value;
    }
    return result;
}

std::optional<std::u16string> read_text(ByteCursor& cursor, CodePage page) {
    const auto bytes = cursor.text();
    if (!bytes) {
        return std::nullopt;
    }
    return to_utf16(*bytes, page);
}

// The fields after the position, in file order, into `w`. False when a field
// would run past the end of the bytes; the fields before it stay filled.
bool read_waypoint_details(ByteCursor& cursor, CodePage page, nav::Waypoint& w) {
    const auto altitude = read_optional_double(cursor);
    if (!altitude) {
        return false;
    }
    w.altitude = altitude->present ? static_cast<float>(altitude->value) : 0.0f;

    const auto description = read_text(cursor, page);
    if (!description) {
        return false;
    }
    w.description = *description;

    const auto proximity = read_optional_double(cursor);
    if (!proximity) {
        return false;
    }
    w.proximity = proximity->present ? static_cast<float>(proximity->value) : 0.0f;

    const auto display_mode = cursor.u32();
    if (!display_mode || !cursor.skip(4)) {  // the colour is not taken from .gdb files
        return false;
    }
    w.displayMode = static_cast<std::uint8_t>(*display_mode);
    const auto symbol = cursor.u32();
    if (!symbol || !cursor.skip(4)) {
        return false;
    }
    w.symbol = static_cast<std::uint8_t>(*symbol);

    const auto depth = read_optional_double(cursor);
    if (!depth) {
        return false;
    }
    if (depth->present) {
        w.depth = static_cast<float>(depth->value);
        w.flags |= nav::Waypoint::k_has_depth;
    }

    if (!cursor.skip(7)) {
        return false;
    }
    const auto text3 = read_text(cursor, page);
    if (!text3 || !cursor.skip(2)) {
        return false;
    }
    w.text3 = *text3;

    const auto temperature = read_optional_double(cursor);
    if (!temperature) {
        return false;
    }
    if (temperature->present) {
        w.temperature = static_cast<float>(temperature->value);
        w.flags |= nav::Waypoint::k_has_temperature;
    }

    const auto has_time = cursor.u8();
    if (!has_time) {
        return false;
    }
    if (*has_time == 1) {
        const auto seconds = cursor.u32();
        if (!seconds) {
            return false;
        }
        w.created = static_cast<double>(*seconds) / k_seconds_per_day + k_unix_epoch_ole;
    }
    return true;
}

class GdbReader final : public WaypointReader {
  public:
    explicit GdbReader(platform::ByteView bytes) : bytes_(bytes) {}

    void read(nav::WaypointStore& store, int& count) override {
        const CodePage page = exchange_code_page();
        walk_records(bytes_, k_signature.size(), [&](const RecordFrame& frame, std::size_t& next) {
            switch (frame.type) {
                case 'D':
                    return version_is_known(frame);
                case 'A':
                    if (starts_with(bytes_, next, k_creator_tag)) {
                        next += k_creator_tag.size();
                    }
                    return true;
                case 'W':
                    return read_waypoint(frame, page, store, count);
                default:
                    return true;  // tracks, routes, map sets, the end record
            }
        });
    }

  private:
    // The version at the start of a 'D' record's data; one newer than we know
    // is told to the user and ends the reading.
    bool version_is_known(const RecordFrame& frame) const {
        const auto version = bytes_.read<std::uint16_t>(frame.data);
        if (!version) {
            return false;
        }
        if (*version > k_written_version) {
            platform::show_message(platform::MessageKind::error, k_newer_version_text);
            return false;
        }
        return true;
    }

    // The fields are read one after the other from the record's data, as
    // MapSource lays them out, and only the end of the bytes limits them.
    // A waypoint is kept once its name and position were read: a record
    // cut short after them still gives the point at its true place, while
    // one cut before them would only put a point where none was.
    bool read_waypoint(const RecordFrame& frame, CodePage page, nav::WaypointStore& store,
                       int& count) {
        ByteCursor cursor(bytes_, frame.data);
        const auto name = read_text(cursor, page);
        if (!name || !cursor.skip(k_waypoint_block_size - 8)) {
            return false;
        }
        const auto latitude = cursor.i32();
        const auto longitude = cursor.i32();
        if (!latitude || !longitude) {
            return false;
        }
        nav::Waypoint& w = store.createWaypoint(0.0f, 0.0f, 0.0, 0.0f, u"");
        ++count;
        w.name = *name;
        w.latitude = *latitude;
        w.longitude = *longitude;
        return read_waypoint_details(cursor, page, w);
    }

    platform::ByteView bytes_;
};

// Seconds since 1970-01-01 00:00 UTC, rounded to the nearest second, as the
// file's 32-bit field holds them: dates before 1970 wrap around 2^32, and
// dates beyond what the field can hold are pinned to its ends rather than
// left to an undefined conversion.
std::uint32_t unix_seconds(double created) {
    const double seconds = std::floor((created - k_unix_epoch_ole) * k_seconds_per_day + 0.5);
    constexpr double k_lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double k_highest = std::numeric_limits<std::uint32_t>::max();
    if (!(seconds >= k_lowest)) {  // NaN included
        return static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::min());
    }
    if (seconds > k_highest) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(seconds));
}

void write_header(util::BufferedFile& out) {
    out.write_bytes(k_signature.data(), k_signature.size());
    RecordBytes version;
    version.u16(k_written_version);
    write_record(out, 'D', version);
    RecordBytes creator;
    creator.u16(k_creator_version);
    for (const char c : k_creator_build) {
        creator.u8(static_cast<std::uint8_t>(c));
    }
    write_record(out, 'A', creator);
    out.write_bytes(k_creator_tag.data(), k_creator_tag.size());
}

void write_trailer(util::BufferedFile& out) {
    RecordBytes end;
    end.u8(0x00);
    end.u8(0x01);
    write_record(out, 'V', end);
}

RecordBytes waypoint_record(const nav::Waypoint& w, CodePage page) {
    RecordBytes data;
    data.text(w.name, page);
    write_waypoint_block(data, w.latitude, w.longitude);
    data.u8(1);  // the altitude is always given
    data.f64(w.altitude);
    data.text(w.description, page);
    if (w.proximity != 0.0f) {
        data.u8(1);
        data.f64(w.proximity);
    } else {
        data.u8(0);
    }
    data.u32(w.displayMode);
    data.u32(0);  // colour
    data.u32(w.symbol);
    data.fill(4, 0x00);
    if (w.has_depth()) {
        data.u8(1);
        data.f64(w.depth);
    } else {
        data.u8(0);
    }
    data.fill(7, 0x00);
    data.text(w.text3, page);
    data.fill(2, 0x00);
    if (w.has_temperature()) {
        data.u8(1);
        data.f64(w.temperature);
    } else {
        data.u8(0);
    }
    if (w.created != 0.0) {
        data.u8(1);
        data.u32(unix_seconds(w.created));
    } else {
        data.u8(0);
    }
    return data;
}

class GdbWriter final : public WaypointWriter {
  public:
    bool write(const nav::WaypointStore& store, platform::File& file) override {
        const CodePage page = exchange_code_page();
        util::BufferedFile out(file);
        write_header(out);
        for (const nav::Waypoint* w : waypoints_to_export(store)) {
            write_record(out, 'W', waypoint_record(*w, page));
        }
        write_trailer(out);
        out.flush();
        return !out.failed();
    }
};

}  // namespace

bool detect_gdb(platform::ByteView bytes) {
    return bytes.size() >= k_min_file_size && starts_with(bytes, 0, k_signature);
}

std::unique_ptr<WaypointReader> make_gdb_reader(platform::ByteView bytes) {
    return std::make_unique<GdbReader>(bytes);
}

std::unique_ptr<WaypointWriter> make_gdb_writer() {
    return std::make_unique<GdbWriter>();
}

}  // namespace tarvo::exchange
