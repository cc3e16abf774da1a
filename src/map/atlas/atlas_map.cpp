#include "map/atlas/atlas_map.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

#include "map/map_format.h"
#include "map/map_message.h"
#include "map/open_map.h"
#include "map/render/label_collector.h"
#include "map/trv_layout.h"
#include "map/view_transform.h"
#include "map/zoom_table.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace tarvo::atlas {

namespace {

CacheCountPublisher& publisher() {
    static CacheCountPublisher current;
    return current;
}

map::MapFilePtr make_atlas(std::u16string_view path, map::MapStorage storage) {
    return std::make_unique<Atlas>(path, std::move(storage));
}

map::MapFormat atlas_format = {
    nullptr, 0, nullptr, nullptr, false, &make_atlas, &Atlas::detect,
};

struct AtlasFormatRegistrar {
    AtlasFormatRegistrar() { map::register_map_format(atlas_format); }
};
const AtlasFormatRegistrar registrar;

// File units to map units.
map::MapRect to_map_units(const map::MapRect& r) {
    return {r.west >> 1, r.south >> 1, r.east >> 1, r.north >> 1};
}

std::int64_t extent(std::int32_t low, std::int32_t high) {
    return std::max<std::int64_t>(0, std::int64_t{high} - low);
}

// Members must be maps of the own format: an index naming another index (or
// itself) as a member would otherwise draw itself without end.
bool holds_own_map(std::u16string_view path) {
    platform::File file = platform::File::open(path, platform::File::Mode::read_only);
    std::uint8_t magic[4] = {};
    return file.is_open() && file.read(magic, sizeof magic) == sizeof magic &&
           std::equal(std::begin(magic), std::end(magic), std::begin(map::trv::k_magic));
}

// Why a member cannot be drawn, 0 when it can: its name must stay inside the
// folder and the name must be a regular file there, never a link leading out
// of it. Nothing outside the folder is opened, not even to find the error.
int member_error(std::u16string_view name, std::u16string_view member) {
    if (!is_plain_member_name(name)) {
        return EINVAL;
    }
    return platform::plain_file_error(member);
}

// The error of a plain member that did not open as a map.
int open_error(std::u16string_view member) {
    const platform::File probe = platform::File::open(member, platform::File::Mode::read_only);
    return probe.is_open() ? EINVAL : probe.error();
}

std::uint32_t distance_of(const IndexRecord& record, int required_bits) {
    const auto y = static_cast<std::uint32_t>(required_bits);
    const std::uint32_t most = record.most_detailed_bits;
    const std::uint32_t least = record.least_detailed_bits;
    if (y < least) {
        return k_no_distance;  // the member is too detailed for this scale
    }
    return y > most ? y - most : 0;
}

}  // namespace

CacheCountPublisher set_cache_count_publisher(CacheCountPublisher next) {
    return std::exchange(publisher(), std::move(next));
}

void register_atlas_format() {
    // The registrar above has run by now; naming it keeps this file linked.
    static_cast<void>(&registrar);
}

bool Atlas::detect(platform::ByteView bytes, std::size_t) {
    return is_atlas_index(bytes);
}

Atlas::Atlas(std::u16string_view path, map::MapStorage storage)
    : MapFile(path, std::move(storage)) {}

Atlas::~Atlas() {
    last_drawn_ = nullptr;
    cache_.clear();
    if (publisher()) {
        publisher()(0);
    }
}

bool Atlas::open() {
    index_ = IndexView::read(bytes());
    if (!index_) {
        // A damaged index is refused rather than read past its end.
        return false;
    }
    bounds_ = to_map_units(index_->bounds());
    records_.clear();
    records_.reserve(index_->count());
    int min_zoom = map::k_zoom_step_count - 1;
    int max_zoom = 0;
    for (std::size_t i = 0; i < index_->count(); ++i) {
        IndexRecord record = index_->record(i);
        min_zoom = std::min(min_zoom, map::zoom_step_of_level_bits(record.most_detailed_bits));
        max_zoom = std::max(max_zoom, map::zoom_step_of_level_bits(record.least_detailed_bits));
        records_.push_back(std::move(record));
    }
    min_zoom_ = min_zoom;
    max_zoom_ = max_zoom;
    const std::u16string_view own = path();
    name_position_ = own.size() - platform::path_file_name(own).size();
    return true;
}

std::u16string Atlas::member_path(std::size_t record) const {
    return path().substr(0, name_position_) + records_[record].name;
}

std::uint32_t Atlas::choose_members(const map::MapRect& view, int required_bits) {
    for (AtlasEntry& entry : cache_) {
        entry.seen = false;
    }
    std::uint32_t best = k_no_distance;
    const std::int64_t view_width = extent(view.west, view.east) / 3;
    const std::int64_t view_height = extent(view.south, view.north) / 3;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const IndexRecord& record = records_[i];
        const map::MapRect rect = to_map_units(record.bounds);
        if (!rect.meets(view)) {
            continue;
        }
        // Members much smaller than the view are not drawn.
        if (extent(rect.west, rect.east) < view_width &&
            extent(rect.south, rect.north) < view_height) {
            continue;
        }
        const std::uint32_t distance = distance_of(record, required_bits);
        bool cached = false;
        for (AtlasEntry& entry : cache_) {
            if (entry.record == i) {
                entry.distance = distance;
                entry.seen = true;
                cached = true;
            }
        }
        if (!cached) {
            if (cache_.size() == cache_.capacity()) {
                cache_.reserve(cache_.size() * 2 + 3);
            }
            cache_.push_back({static_cast<std::uint32_t>(i), nullptr, distance, true});
        }
        best = std::min(best, distance);
    }
    return best;
}

void Atlas::draw(platform::DrawContext& dc, const map::MapRect& view, map::LabelCollector& labels) {
    if (labels.view.transform == nullptr) {
        return;
    }
    const int required =
        map::required_level_bits(labels.view.transform->zoom(), labels.view.map_detail);
    const std::uint32_t best = choose_members(view, required);
    last_drawn_ = nullptr;
    if (best != k_no_distance) {
        for (AtlasEntry& entry : cache_) {
            if (!entry.seen || entry.distance != best) {
                continue;
            }
            const std::u16string member = member_path(entry.record);
            // Checked before every draw: a member replaced by a link or a pipe
            // since it was opened is dropped, not followed.
            const int refused = member_error(records_[entry.record].name, member);
            if (refused != 0) {
                entry.map.reset();
            } else if (!entry.map && holds_own_map(member)) {
                entry.map = map::open_map(member, map::Reporting::off);
            }
            if (!entry.map) {
                map::show_map_message(map::k_text_cannot_read, member,
                                      refused != 0 ? refused : open_error(member));
            }
            if (entry.map) {
                entry.map->draw(dc, view, labels);
                last_drawn_ = entry.map.get();
            }
        }
    }
    compact(best);
    publish();
}

void Atlas::compact(std::uint32_t best) {
    std::erase_if(
        cache_, [best](const AtlasEntry& entry) { return !entry.seen || entry.distance != best; });
}

std::size_t Atlas::open_members() const {
    return static_cast<std::size_t>(
        std::count_if(cache_.begin(), cache_.end(),
                      [](const AtlasEntry& entry) { return entry.map != nullptr; }));
}

void Atlas::publish() const {
    if (publisher()) {
        publisher()(static_cast<std::uint32_t>(open_members()));
    }
}

map::LabelText Atlas::get_label_text(map::ObjectKind, std::uint16_t, std::uint32_t,
                                     const map::LabelOptions&, std::u16string& text) {
    // Labels are decoded by the member maps that drew them.
    text.clear();
    return {};
}

std::u16string Atlas::get_path() {
    return last_drawn_ != nullptr ? last_drawn_->get_path() : std::u16string();
}

map::MapInfo Atlas::get_info() {
    return last_drawn_ != nullptr ? last_drawn_->get_info() : map::MapInfo{};
}

bool Atlas::find_route(map::MapPoint, map::MapPoint, std::vector<map::MapPoint>&) {
    return false;
}

}  // namespace tarvo::atlas
