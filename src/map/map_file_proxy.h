#pragma once

// The map the page and the atlas hold: it remembers the path and reopens the
// file on demand, so that a map on a storage card that was taken out comes
// back by itself when the card returns. Callers never see the inner map.

#include <memory>
#include <string_view>

#include "map/map_file.h"

namespace tarvo::map {

class MapFileProxy : public MapFile {
  public:
    MapFileProxy(std::u16string_view path, MapFilePtr inner);

    bool open() override;
    // Every operation that reads the inner map's data first checks that its
    // file was not cut short under the mapping (see still_whole).
    // Reopens the file when it is back; when it has gone, forgets the inner
    // map and writes text 2002 onto the map instead of drawing.
    void draw(platform::DrawContext& dc, const MapRect& view, LabelCollector& labels) override;
    LabelText get_label_text(ObjectKind kind, std::uint16_t type, std::uint32_t label_offset,
                             const LabelOptions& options, std::u16string& text) override;
    // The inner map's bounds, or the last ones seen while the file is away.
    MapRect get_bounds() override;
    int get_min_zoom() override;
    int get_max_zoom() override;
    std::u16string get_path() override;
    MapInfo get_info() override;
    bool find_route(MapPoint from, MapPoint to, std::vector<MapPoint>& route) override;

    bool has_inner_map() const { return inner_ != nullptr; }

    // What draw does before drawing: reopens the file silently when it is
    // back, or forgets the map and writes text 2002 when it has gone. True
    // when there is a map to draw.
    bool reach_file();

    // True when there is an inner map and its file is still as long as its
    // mapping; a file cut short since is forgotten with text 2007.
    bool still_whole();

  private:
    MapFilePtr inner_;
};

}  // namespace tarvo::map
