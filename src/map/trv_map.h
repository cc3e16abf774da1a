#pragma once

// A map file of our own format ("GTRV", extension trv). The file is
// never parsed into structures: every access reads the mapped bytes by
// offset. Opening loads the ten prefix codes of the code section and sizes
// the reusable buffers; subdivisions and objects are walked on demand
// (SubdivisionWalk, ObjectWalk).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "map/code_table.h"
#include "map/map_file.h"
#include "map/map_level.h"
#include "map/trv_layout.h"

namespace tarvo::map {

namespace routing {
struct KeptNetwork;
class RoadNetwork;
}  // namespace routing

class TrvMap : public MapFile {
  public:
    // The format's detector: at least a header, the magic, version 0-3 and a
    // length field equal to the real size.
    static bool detect(platform::ByteView bytes, std::size_t size);

    TrvMap(std::u16string_view path, MapStorage storage);
    ~TrvMap() override;

    // Always succeeds once detection has passed; damage inside the file is
    // met when objects are decoded. Forgets a road network read before.
    bool open() override;
    LabelText get_label_text(ObjectKind kind, std::uint16_t type, std::uint32_t label_offset,
                             const LabelOptions& options, std::u16string& text) override;
    MapInfo get_info() override;
    // Reads the road network on the first route and keeps it for the next.
    bool find_route(MapPoint from, MapPoint to, std::vector<MapPoint>& route) override;
    // The network kept from the routes so far; null before the first.
    const routing::RoadNetwork* kept_road_network() const;

    // Drawing lives above the reader, in the renderer, which installs itself
    // here; a map behind a proxy or in an atlas then draws like one held
    // directly. Without a drawer nothing is drawn.
    using Drawer = void (*)(TrvMap& map, platform::DrawContext& dc, const MapRect& view,
                            LabelCollector& labels);
    static void set_drawer(Drawer drawer);
    void draw(platform::DrawContext& dc, const MapRect& view, LabelCollector& labels) override;

    // Header values kept with the open map.
    bool source_is_garmin() const { return source_is_garmin_; }
    bool heights_in_feet() const { return heights_in_feet_; }
    bool has_road_network() const { return node_count_ != 0; }
    std::uint32_t node_count() const { return node_count_; }
    int node_index_width() const { return node_index_width_; }
    std::uint32_t restriction_count() const { return restriction_count_; }
    std::uint32_t restriction_list() const { return restriction_list_; }
    std::uint32_t road_offset_bits() const { return road_offset_bits_; }
    std::uint32_t label_base() const { return label_base_; }
    std::uint32_t label_reference_bits() const { return label_reference_bits_; }
    std::int32_t bias_x() const { return bias_x_; }
    std::int32_t bias_y() const { return bias_y_; }

    // Levels, coarsest first. A level whose record lies outside the file
    // gives nothing (damage).
    std::uint32_t level_count() const { return level_count_; }
    std::optional<MapLevel> level(std::size_t index) const;
    // The last level whose bits are at most `required_bits`; level 0 when none.
    std::size_t choose_level(int required_bits) const;

    const CodeTable& code(trv::Code which) const { return codes_[static_cast<std::size_t>(which)]; }
    // True when the code section could not be read whole: every object walk
    // then reports damage.
    bool codes_damaged() const { return codes_damaged_; }

    // Reusable buffers of the object walk: vertices in map units and their
    // projections, road node numbers per vertex, label symbols.
    std::vector<MapPoint>& vertex_buffer() { return vertices_; }
    std::vector<ScreenPoint>& screen_buffer() { return screen_points_; }
    std::vector<std::uint32_t>& node_buffer() { return nodes_; }
    std::vector<std::uint16_t>& symbol_buffer() { return symbols_; }

  private:
    std::array<CodeTable, trv::k_code_count> codes_;
    bool codes_damaged_ = false;
    bool source_is_garmin_ = false;
    bool heights_in_feet_ = false;
    std::uint32_t node_count_ = 0;
    int node_index_width_ = 0;
    std::uint32_t restriction_count_ = 0;
    std::uint32_t restriction_list_ = 0;
    std::uint32_t road_offset_bits_ = 0;
    std::uint32_t label_base_ = 0;
    std::uint32_t label_reference_bits_ = 0;
    std::uint32_t level_table_ = 0;
    std::uint32_t level_count_ = 0;
    std::int32_t bias_x_ = 0;
    std::int32_t bias_y_ = 0;

    std::unique_ptr<routing::KeptNetwork> road_network_;

    std::vector<MapPoint> vertices_;
    std::vector<ScreenPoint> screen_points_;
    std::vector<std::uint32_t> nodes_;
    std::vector<std::uint16_t> symbols_;
};

}  // namespace tarvo::map
