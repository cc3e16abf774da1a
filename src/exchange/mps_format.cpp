#include "exchange/mps_format.h"

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "exchange/code_page.h"
#include "exchange/record_io.h"
#include "nav/waypoint_store.h"
#include "platform/clock.h"
#include "platform/user_messages.h"
#include "util/buffered_file.h"

namespace tarvo::exchange {

namespace {

constexpr std::array<std::uint8_t, 6> k_signature = {'M', 's', 'R', 'c', 'd', 0};
constexpr std::size_t k_min_file_size = 45;

// Documents of older MapSource releases lay their records out differently.
constexpr std::uint16_t k_oldest_version = 103;
constexpr std::u16string_view k_obsolete_text =
    u"The file is created by an obsolete version of MapSource. MapSource 4.09 or later is "
    u"required.";

// The signature, 'D' (version 104) and 'A' (program version 413 with a build
// name, date and time), which MapSource accepts as one of its own documents.
constexpr std::array<std::uint8_t, 44> k_header = {
    'M', 's', 'R', 'c', 'd', 0,                                     // signature
    2,   0,   0,   0,   'D', 0x68, 0x00,                            // version 104
    26,  0,   0,   0,   'A', 0x9D, 0x01, 0x4B, 0x47, 0x00,          // program 413, "KG"
    'M', 'a', 'r', ' ', '1', '9',  ' ',  '2',  '0',  '0',  '5', 0,  // build date
    '2', '1', ':', '1', '0', ':',  '2',  '9',  0,                   // build time
};
constexpr std::array<std::uint8_t, 7> k_trailer = {2, 0, 0, 0, 'V', 0x00, 0x01};

// The fields of one 'W' record. Every optional double is present in this
// format; only its flag says whether it holds a value.
struct MpsWaypoint {
    std::span<const std::uint8_t> name;
    nav::WaypointUnits latitude = 0;
    nav::WaypointUnits longitude = 0;
    float altitude = 0;
    std::span<const std::uint8_t> description;
    float proximity = 0;
    std::uint8_t displayMode = 0;
    std::uint8_t colour = 0;
    std::uint8_t symbol = 0;
    std::optional<float> depth;
};

// The bytes of the waypoint block before the latitude.
constexpr std::size_t k_block_before_position = k_waypoint_block_size - 8;

// A double whose flag says it holds a value, narrowed to the store's single
// precision; 0 when the flag is clear.
std::optional<float> flagged_double(ByteCursor& cursor) {
    const auto flag = cursor.u8();
    const auto value = cursor.f64();
    if (!flag || !value) {
        return std::nullopt;
    }
    return *flag != 0 ? static_cast<float>(*value) : 0.0f;
}

// The record's fields at their fixed places from `data`; nothing when one of
// them would pass the end of the bytes.
std::optional<MpsWaypoint> decode_waypoint(platform::ByteView bytes, std::size_t data) {
    ByteCursor cursor(bytes, data);
    MpsWaypoint w;
    const auto name = cursor.text();
    if (!name || !cursor.skip(k_block_before_position)) {
        return std::nullopt;
    }
    w.name = *name;
    const auto latitude = cursor.i32();
    const auto longitude = cursor.i32();
    const auto altitude = flagged_double(cursor);
    const auto description = cursor.text();
    if (!latitude || !longitude || !altitude || !description) {
        return std::nullopt;
    }
    w.latitude = *latitude;
    w.longitude = *longitude;
    w.altitude = *altitude;
    w.description = *description;

    const auto proximity = flagged_double(cursor);
    const auto display_mode = cursor.u32();
    const auto colour = cursor.u32();
    const auto symbol = cursor.u32();
    if (!proximity || !display_mode || !colour || !symbol || !cursor.skip(4)) {
        return std::nullopt;
    }
    w.proximity = *proximity;
    w.displayMode = static_cast<std::uint8_t>(*display_mode);
    w.colour = static_cast<std::uint8_t>(*colour);
    w.symbol = static_cast<std::uint8_t>(*symbol);

    const auto depth_flag = cursor.u8();
    const auto depth = cursor.f64();
    if (!depth_flag || !depth) {
        return std::nullopt;
    }
    if (*depth_flag != 0) {
        w.depth = static_cast<float>(*depth);
    }
    return w;
}

// The moment of the import, which the format does not carry.
double now_as_ole_date() {
    return platform::system_time_to_variant(platform::system_time()).value_or(0.0);
}

void store_waypoint(nav::WaypointStore& store, const MpsWaypoint& from, CodePage page) {
    nav::Waypoint& w = store.createWaypoint(0.0f, 0.0f, 0.0, 0.0f, u"");
    w.name = to_utf16(from.name, page);
    w.latitude = from.latitude;
    w.longitude = from.longitude;
    w.altitude = from.altitude;
    w.description = to_utf16(from.description, page);
    w.proximity = from.proximity;
    w.displayMode = from.displayMode;
    w.colour = from.colour;
    w.symbol = from.symbol;
    if (from.depth) {
        w.depth = *from.depth;
        w.flags |= nav::Waypoint::k_has_depth;
    }
    w.created = now_as_ole_date();
}

class MpsReader final : public WaypointReader {
  public:
    explicit MpsReader(platform::ByteView bytes) : bytes_(bytes) {}

    void read(nav::WaypointStore& store, int& count) override {
        const CodePage page = exchange_code_page();
        walk_records(bytes_, k_signature.size(), [&](const RecordFrame& frame, std::size_t&) {
            if (frame.type == 'D') {
                const auto version = bytes_.read<std::uint16_t>(frame.data);
                if (!version) {
                    return false;
                }
                if (*version < k_oldest_version) {
                    platform::show_message(platform::MessageKind::error, k_obsolete_text);
                    return false;
                }
            } else if (frame.type == 'W') {
                // A record cut short by the end of the file is dropped whole:
                // a half-read waypoint would be a point the file never had.
                const auto waypoint = decode_waypoint(bytes_, frame.data);
                if (!waypoint) {
                    return false;
                }
                store_waypoint(store, *waypoint, page);
                ++count;
            }
            return true;
        });
    }

  private:
    platform::ByteView bytes_;
};

RecordBytes waypoint_record(const nav::Waypoint& w, CodePage page) {
    RecordBytes data;
    data.text(w.name, page);
    write_waypoint_block(data, w.latitude, w.longitude);
    data.u8(0);  // the altitude is not carried
    data.f64(0.0);
    data.text(w.description, page);
    data.u8(w.proximity != 0 ? 1 : 0);
    data.f64(static_cast<double>(w.proximity));
    data.u32(w.displayMode);
    data.u32(w.colour);
    data.u32(w.symbol);
    data.fill(4, 0x00);
    data.u8(w.has_depth() ? 1 : 0);
    data.f64(static_cast<double>(w.depth));
    data.fill(7, 0x00);
    return data;
}

class MpsWriter final : public WaypointWriter {
  public:
    bool write(const nav::WaypointStore& store, platform::File& file) override {
        util::BufferedFile out(file);
        out.write_bytes(k_header.data(), k_header.size());
        const CodePage page = exchange_code_page();
        for (const nav::Waypoint* w : waypoints_to_export(store)) {
            write_record(out, 'W', waypoint_record(*w, page));
        }
        out.write_bytes(k_trailer.data(), k_trailer.size());
        out.flush();
        return !out.failed();
    }
};

}  // namespace

bool detect_mps(platform::ByteView bytes) {
    return bytes.size() >= k_min_file_size &&
           std::memcmp(bytes.data(), k_signature.data(), k_signature.size()) == 0;
}

std::unique_ptr<WaypointReader> make_mps_reader(platform::ByteView bytes) {
    return std::make_unique<MpsReader>(bytes);
}

std::unique_ptr<WaypointWriter> make_mps_writer() {
    return std::make_unique<MpsWriter>();
}

}  // namespace tarvo::exchange
