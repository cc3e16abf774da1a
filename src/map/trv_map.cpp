#include "map/trv_map.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "map/label.h"
#include "map/map_object.h"
#include "map/map_units.h"
#include "map/routing/find_route.h"
#include "map/zoom_table.h"
#include "util/numeric.h"

namespace tarvo::map {

namespace {

constexpr std::size_t k_label_by_offset_capacity = 256;

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The zero-terminated ASCII text in [begin, end) compared without case.
bool source_is(platform::ByteView bytes, std::size_t begin, std::size_t end,
               std::string_view name) {
    std::size_t i = 0;
    for (; begin + i < end; ++i) {
        const char c = static_cast<char>(bytes.data()[begin + i]);
        if (c == 0) {
            break;
        }
        if (i >= name.size() || ascii_lower(c) != ascii_lower(name[i])) {
            return false;
        }
    }
    // A field holding just the first three letters of a six-letter name stops with i at 3 and
    // fails here; a longer text has already failed in the loop.
    return i == name.size();
}

// A zero-terminated UTF-16 text in [begin, end), at most `capacity` characters.
std::u16string header_text(platform::ByteView bytes, std::size_t begin, std::size_t end,
                           std::size_t capacity) {
    std::u16string text;
    // The capacity cuts in before the field ends: the title field has room for 96 characters, but
    // at most 32 are taken.
    for (std::size_t at = begin; at + 2 <= end && text.size() < capacity; at += 2) {
        const auto c = static_cast<char16_t>(*bytes.read<std::uint16_t>(at));
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

}  // namespace

bool TrvMap::detect(platform::ByteView bytes, std::size_t size) {
    // `bytes` may be longer than `size` but not shorter, which keeps the fixed reads below inside
    // the view.
    if (size < trv::k_header_size || bytes.size() < size) {
        return false;
    }
    return std::memcmp(bytes.data(), trv::k_magic, sizeof trv::k_magic) == 0 &&
           *bytes.read<std::uint32_t>(trv::k_version) <= trv::k_max_version &&
           *bytes.read<std::uint32_t>(trv::k_file_length) == size;
}

TrvMap::TrvMap(std::u16string_view path, MapStorage storage) : MapFile(path, std::move(storage)) {}

// Defined here, where KeptNetwork is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TrvMap::~TrvMap() = default;

bool TrvMap::open() {
    road_network_.reset();
    const platform::ByteView b = bytes();
    // The fixed header fields read below end by byte 520, so this one check covers them and their
    // results can be dereferenced untested.
    if (b.size() < trv::k_header_size) {
        return false;
    }
    const auto u32 = [&](std::size_t offset) { return *b.read<std::uint32_t>(offset); };
    const auto i32 = [&](std::size_t offset) { return *b.read<std::int32_t>(offset); };

    source_is_garmin_ = source_is(b, trv::k_source, trv::k_source_end, "garmin");
    bounds_.west = file_to_map(i32(trv::k_west));
    bounds_.south = file_to_map(i32(trv::k_south));
    bounds_.east = file_to_map(i32(trv::k_east));
    bounds_.north = file_to_map(i32(trv::k_north));
    min_zoom_ = zoom_step_of_level_bits(*b.read<std::uint16_t>(trv::k_most_detailed_bits));
    max_zoom_ = zoom_step_of_level_bits(*b.read<std::uint16_t>(trv::k_least_detailed_bits));
    heights_in_feet_ = (b[trv::k_flags] & trv::k_flag_heights_in_metres) == 0;
    node_count_ = u32(trv::k_node_count);
    // Bits needed for the highest node index: 1000 nodes have indices up to 999, which take 10
    // bits. Zero is handled apart because 0 - 1 would wrap to the largest 32-bit value.
    node_index_width_ = node_count_ == 0 ? 0 : util::bit_width(node_count_ - 1);
    restriction_count_ = u32(trv::k_restriction_count);
    restriction_list_ = u32(trv::k_restriction_list);
    road_offset_bits_ = u32(trv::k_road_offset_bits);
    label_base_ = u32(trv::k_label_base);
    label_reference_bits_ = u32(trv::k_label_reference_bits);
    level_table_ = u32(trv::k_level_table);
    level_count_ = u32(trv::k_level_count);
    bias_x_ = i32(trv::k_bias_x);
    bias_y_ = i32(trv::k_bias_y);

    std::size_t position = u32(trv::k_code_section);
    for (CodeTable& table : codes_) {
        // The codes lie back to back and each load yields the start of the next, so after one
        // failure the position is lost and the remaining tables are not loaded.
        const auto after = codes_damaged_ ? std::nullopt : table.load(b, position);
        if (!after) {
            codes_damaged_ = true;
            continue;
        }
        position = *after;
    }

    const std::size_t max_vertices =
        std::size_t{code(trv::Code::vertex_counts).largest_value()} + 1;
    // These three arrays have equal length, so one index serves a vertex, its projection and its
    // road node.
    vertices_.assign(max_vertices, MapPoint{});
    screen_points_.assign(max_vertices, ScreenPoint{});
    nodes_.assign(max_vertices, k_no_node);
    symbols_.assign(std::size_t{code(trv::Code::label_a_lengths).largest_value()} + 1, 0);
    return true;
}

std::optional<MapLevel> TrvMap::level(std::size_t index) const {
    if (index >= level_count_) {
        return std::nullopt;
    }
    const std::size_t at = std::size_t{level_table_} + index * trv::k_level_record_size;
    const platform::ByteView b = bytes();
    // The level count comes from the header and may promise more records than the file holds.
    if (!b.contains(at, trv::k_level_record_size)) {
        return std::nullopt;
    }
    MapLevel level;
    level.index = index;
    level.first_subdivision = *b.read<std::uint32_t>(at + trv::k_level_first_subdivision);
    level.subdivision_count = *b.read<std::uint16_t>(at + trv::k_level_subdivision_count);
    level.bits = *b.read<std::uint16_t>(at + trv::k_level_bits);
    level.finest = index + 1 == level_count_;
    return level;
}

std::size_t TrvMap::choose_level(int required_bits) const {
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < level_count_; ++i) {
        const auto l = level(i);
        if (!l) {
            break;
        }
        // The loop goes on past levels that are too fine: with bits 12, 16 and 20, a request for
        // 18 gives index 1, and one for 10 leaves 0.
        if (l->bits <= required_bits) {
            chosen = i;
        }
    }
    return chosen;
}

LabelText TrvMap::get_label_text(ObjectKind kind, std::uint16_t type, std::uint32_t label_offset,
                                 const LabelOptions& options, std::u16string& text) {
    text.clear();
    if (label_offset >= size() || codes_damaged_) {
        return {};
    }
    std::uint16_t symbols[k_label_by_offset_capacity];
    std::size_t count = 0;
    try {
        count = decode_label_at(*this, label_offset, symbols);
    } catch (const platform::DamagedData&) {
        return {};
    }
    return convert_label(kind, type, heights_in_feet_, options,
                         std::span<const std::uint16_t>(symbols, count), text);
}

MapInfo TrvMap::get_info() {
    const platform::ByteView b = bytes();
    MapInfo info;
    if (b.size() < trv::k_header_size) {
        return info;
    }
    info.year = *b.read<std::int16_t>(trv::k_year);
    info.month = b[trv::k_month];
    info.day = b[trv::k_day];
    info.title = header_text(b, trv::k_title, trv::k_title_end, trv::k_title_capacity);
    info.copyright =
        header_text(b, trv::k_copyright, trv::k_copyright_end, trv::k_copyright_capacity);
    return info;
}

bool TrvMap::find_route(MapPoint from, MapPoint to, std::vector<MapPoint>& route) {
    return routing::find_route(*this, road_network_, from, to, route);
}

const routing::RoadNetwork* TrvMap::kept_road_network() const {
    return road_network_ ? &road_network_->network : nullptr;
}

namespace {
std::atomic<TrvMap::Drawer> g_drawer{nullptr};
}  // namespace

void TrvMap::set_drawer(Drawer drawer) {
    g_drawer.store(drawer);
}

void TrvMap::draw(platform::DrawContext& dc, const MapRect& view, LabelCollector& labels) {
    // Loaded once, so the null test and the call use the same pointer even if set_drawer() runs on
    // another thread in between.
    if (const Drawer drawer = g_drawer.load()) {
        drawer(*this, dc, view, labels);
    }
}

}  // namespace tarvo::map
