/*
 * Keeps a map's storage and path and gives the default answers for formats that do not override an
 * operation: nothing drawn, no label, no route. Bounds and zoom limits come from protected fields
 * that a derived class fills in.
 */
#include "map/map_file.h"

#include <utility>

namespace tarvo::map {

MapFile::MapFile(std::u16string_view path, MapStorage storage)
    : storage_(std::move(storage)), path_(path.substr(0, k_path_capacity)) {}

MapFile::~MapFile() = default;

void MapFile::draw(platform::DrawContext&, const MapRect&, LabelCollector&) {}

LabelText MapFile::get_label_text(ObjectKind, std::uint16_t, std::uint32_t, const LabelOptions&,
                                  std::u16string& text) {
    // Cleared so that the caller's earlier text does not outlive the zero length returned.
    text.clear();
    return {};
}

MapRect MapFile::get_bounds() {
    return bounds_;
}

int MapFile::get_min_zoom() {
    return min_zoom_;
}

int MapFile::get_max_zoom() {
    return max_zoom_;
}

std::u16string MapFile::get_path() {
    return path_;
}

MapInfo MapFile::get_info() {
    return {};
}

bool MapFile::find_route(MapPoint, MapPoint, std::vector<MapPoint>&) {
    return false;
}

}  // namespace tarvo::map
