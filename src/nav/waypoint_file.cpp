/*
 * Converts waypoints to and from the bytes of their store. The reader checks the header, then
 * moves one offset through the records, decoding each fixed part from a 40-byte buffer and the
 * texts behind it. The writer yields the header and single records as separate byte vectors, to be
 * joined by the caller with the header first. Field order is spelled out once in decode_fixed and
 * again in encode_waypoint_record, so the two must change together.
 */
#include "nav/waypoint_file.h"

#include <bit>
#include <cstring>
#include <optional>

namespace tarvo::nav {
namespace {

constexpr std::uint8_t k_magic[2] = {'W', 'R'};
// The smallest count that covers the two size bytes at offsets 3 and 4, and also the count the
// writer puts in the header.
constexpr std::uint8_t k_known_header_bytes = 2;

float float_from_bits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}
double double_from_bits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

// The fixed part from a buffer of exactly 40 bytes (zero-filled when the file
// holds fewer).
Waypoint decode_fixed(const std::uint8_t* bytes) {
    // Fields are fetched by offset because the layout is packed: the 8-byte date starts at byte
    // 12, which is not a multiple of 8.
    const platform::ByteView v(bytes, k_waypoint_fixed_size);
    Waypoint w;
    w.flags = v.get<std::uint8_t>(0);
    w.reserved1 = {v.get<std::uint8_t>(1), v.get<std::uint8_t>(2), v.get<std::uint8_t>(3)};
    w.longitude = v.get<std::int32_t>(4);
    w.latitude = v.get<std::int32_t>(8);
    w.created = double_from_bits(v.get<std::uint64_t>(12));
    w.altitude = float_from_bits(v.get<std::uint32_t>(20));
    w.proximity = float_from_bits(v.get<std::uint32_t>(24));
    w.symbol = v.get<std::uint8_t>(28);
    w.displayMode = v.get<std::uint8_t>(29);
    w.colour = v.get<std::uint8_t>(30);
    w.reserved2 = v.get<std::uint8_t>(31);
    w.depth = float_from_bits(v.get<std::uint32_t>(32));
    w.temperature = float_from_bits(v.get<std::uint32_t>(36));
    return w;
}

// One text at `at`; nothing when its length runs past the end of the view.
std::optional<std::u16string> read_text(platform::ByteView bytes, std::size_t& at) {
    // On either failure `at` is left where it was; it moves past the text only on success.
    const std::optional<std::uint32_t> length = bytes.read<std::uint32_t>(at);
    if (!length) {
        return std::nullopt;
    }
    const std::size_t start = at + 4;
    // Doubled in 64 bits, because a length of 0x80000000 would wrap to 0 in 32 bits and pass the
    // check below.
    const std::uint64_t size = static_cast<std::uint64_t>(*length) * 2;
    // The length was read in full, so start is at most the view's size and the subtraction cannot
    // wrap. Checking before the string is created keeps a wrong length from asking for more memory
    // than the remaining bytes justify.
    if (size > bytes.size() - start) {
        return std::nullopt;
    }
    std::u16string text(*length, u'\0');
    for (std::size_t i = 0; i < *length; ++i) {
        text[i] = static_cast<char16_t>(bytes.get<std::uint16_t>(start + 2 * i));
    }
    at = start + static_cast<std::size_t>(size);
    return text;
}

// The order here is the order of the texts in the file, for reading and writing alike.
std::u16string Waypoint::*const k_texts[k_waypoint_text_count] = {
    &Waypoint::name, &Waypoint::description, &Waypoint::text3, &Waypoint::text4};

// Appends the lowest byte first whatever the machine's own byte order: 0x1234 becomes 34 12.
// Negative values go through their unsigned form, which keeps their bits.
template <typename T>
void put(std::vector<std::uint8_t>& out, T value) {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

}  // namespace

WaypointFileContents read_waypoint_file(platform::ByteView bytes) {
    using Status = WaypointFileContents::Status;
    WaypointFileContents contents;
    const std::optional<std::uint8_t> header_follows = bytes.read<std::uint8_t>(2);
    // The order of the tests matters: the size is checked before the first two bytes are indexed,
    // and the count is known to exist before it is used.
    if (bytes.size() < 2 || bytes[0] != k_magic[0] || bytes[1] != k_magic[1] || !header_follows ||
        *header_follows < k_known_header_bytes || !bytes.contains(3, *header_follows)) {
        contents.status = Status::damaged;
        return contents;
    }
    const std::size_t fixed_size = bytes[3];
    const std::size_t text_count = bytes[4];
    // With the usual count of 2 the records start at byte 5; with 4 they start at byte 7 and two
    // unknown bytes are skipped.
    std::size_t at = 3 + static_cast<std::size_t>(*header_follows);
    // Without this check the loop below would append empty records forever, as its offset would
    // never advance.
    if (fixed_size == 0 && text_count == 0 && at < bytes.size()) {
        // Records of no bytes at all cannot be told apart from the rest.
        contents.status = Status::damaged;
        return contents;
    }
    while (at < bytes.size()) {
        if (!bytes.contains(at, fixed_size)) {
            contents.status = Status::cut_short;
            break;
        }
        // Cleared for every record, so a short fixed part leaves the remaining fields 0 and not
        // those of the record before.
        std::uint8_t fixed[k_waypoint_fixed_size] = {};
        std::memcpy(fixed, bytes.data() + at,
                    fixed_size < k_waypoint_fixed_size ? fixed_size : k_waypoint_fixed_size);
        Waypoint waypoint = decode_fixed(fixed);
        // Advances by the size the file states, not by 40: of a 48-byte part, 40 bytes are decoded
        // and all 48 passed over.
        at += fixed_size;
        bool whole = true;
        for (std::size_t i = 0; i < text_count && whole; ++i) {
            // Surplus texts are read as well, since only their lengths tell where the next record
            // begins.
            std::optional<std::u16string> text = read_text(bytes, at);
            if (!text) {
                whole = false;
            } else if (i < k_waypoint_text_count) {
                waypoint.*k_texts[i] = std::move(*text);
            }
        }
        if (!whole) {
            contents.status = Status::cut_short;
            break;
        }
        contents.records.push_back(std::move(waypoint));
    }
    return contents;
}

std::vector<std::uint8_t> encode_waypoint_header() {
    return {k_magic[0], k_magic[1], k_known_header_bytes, k_waypoint_fixed_size,
            k_waypoint_text_count};
}

std::vector<std::uint8_t> encode_waypoint_record(const Waypoint& w) {
    std::vector<std::uint8_t> out;
    // 16 bytes are the four 32-bit text lengths, so a record with empty texts fits exactly.
    out.reserve(k_waypoint_fixed_size + 16);
    put(out, w.flags);
    for (std::uint8_t b : w.reserved1) {
        put(out, b);
    }
    put(out, w.longitude);
    put(out, w.latitude);
    put(out, std::bit_cast<std::uint64_t>(w.created));
    put(out, std::bit_cast<std::uint32_t>(w.altitude));
    put(out, std::bit_cast<std::uint32_t>(w.proximity));
    put(out, w.symbol);
    put(out, w.displayMode);
    put(out, w.colour);
    put(out, w.reserved2);
    put(out, std::bit_cast<std::uint32_t>(w.depth));
    put(out, std::bit_cast<std::uint32_t>(w.temperature));
    for (std::u16string Waypoint::*text : k_texts) {
        const std::u16string& t = w.*text;
        // Counts code units, not bytes: "Hi" is written as 02 00 00 00 48 00 69 00.
        put(out, static_cast<std::uint32_t>(t.size()));
        for (char16_t c : t) {
            put(out, static_cast<std::uint16_t>(c));
        }
    }
    return out;
}

}  // namespace tarvo::nav
