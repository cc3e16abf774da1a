#pragma once

// An atlas shown as one map: the index file is its mapping, and drawing
// picks, for the view and the zoom step, the member maps that cover the view
// and suit the scale best. Chosen members stay open in a cache while they
// keep being chosen; the others are closed at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/atlas/atlas_index.h"
#include "map/map_file.h"
#include "map/map_file_proxy.h"

namespace tarvo::atlas {

struct AtlasEntry {
    std::uint32_t record = 0;
    std::unique_ptr<map::MapFileProxy> map;
    std::uint32_t distance = 0;
    bool seen = false;
};

inline constexpr std::uint32_t k_no_distance = 0xFFFFFFFFu;

class Atlas : public map::MapFile {
  public:
    Atlas(std::u16string_view path, map::MapStorage storage);
    ~Atlas() override;

    bool open() override;
    void draw(platform::DrawContext& dc, const map::MapRect& view,
              map::LabelCollector& labels) override;
    map::LabelText get_label_text(map::ObjectKind kind, std::uint16_t type,
                                  std::uint32_t label_offset, const map::LabelOptions& options,
                                  std::u16string& text) override;
    std::u16string get_path() override;
    map::MapInfo get_info() override;
    bool find_route(map::MapPoint from, map::MapPoint to,
                    std::vector<map::MapPoint>& route) override;

    // The choice of one draw at the required level bits, without opening
    // or drawing anything: updates the cache and answers the best distance.
    std::uint32_t choose_members(const map::MapRect& view, int required_bits);

    const std::vector<AtlasEntry>& cache() const { return cache_; }
    std::size_t open_members() const;
    std::size_t record_count() const { return index_ ? index_->count() : 0; }

    static bool detect(platform::ByteView bytes, std::size_t size);

  private:
    std::u16string member_path(std::size_t record) const;
    void compact(std::uint32_t best);
    void publish() const;

    std::optional<IndexView> index_;
    std::vector<IndexRecord> records_;
    std::size_t name_position_ = 0;
    std::vector<AtlasEntry> cache_;
    map::MapFileProxy* last_drawn_ = nullptr;
};

// Where the number of cached members that hold an open map goes after every
// draw ("mapsincache"); installed once at start-up. Returns the previous one.
using CacheCountPublisher = std::function<void(std::uint32_t count)>;
CacheCountPublisher set_cache_count_publisher(CacheCountPublisher publisher);

// Makes sure the atlas format is in the format list (it registers itself at
// start-up; callers that only open atlases by path call this to keep it
// linked in).
void register_atlas_format();

}  // namespace tarvo::atlas
