#pragma once

// Everything that can be shown as a map — a map file of the own format or an
// atlas of them — is a MapFile: it owns the bytes of its file and answers a
// fixed set of operations. Callers never learn which format they hold.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_geometry.h"
#include "map/map_object_kind.h"
#include "map/map_storage.h"

namespace tarvo::platform {
class DrawContext;
}

namespace tarvo::map {

class LabelCollector;

inline constexpr std::size_t k_path_capacity = 260;
inline constexpr std::size_t k_label_text_capacity = 255;

// What get_info tells about a map; all zero and empty when unknown.
struct MapInfo {
    std::int16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;  // 0 = only year and month are known
    std::u16string title;
    std::u16string copyright;
};

// OptionElevationUnit.
enum class ElevationUnit { feet = 0, metres = 1 };

// How label texts are written for the current view.
struct LabelOptions {
    bool detailed_view = true;  // zoom step up to 11
    ElevationUnit elevation_unit = ElevationUnit::metres;
};

// A label converted to text: its length and the road-shield code (0 = none).
struct LabelText {
    std::size_t length = 0;
    int shield = 0;
};

class MapFile {
  public:
    MapFile(std::u16string_view path, MapStorage storage);
    MapFile(const MapFile&) = delete;
    MapFile& operator=(const MapFile&) = delete;
    virtual ~MapFile();

    virtual bool open() = 0;
    // Draws the map part inside `view` (map units) and hands labels to the
    // collector. Nothing by default.
    virtual void draw(platform::DrawContext& dc, const MapRect& view, LabelCollector& labels);
    // Decodes the label written at `label_offset` again into `text` (at most
    // 255 characters).
    virtual LabelText get_label_text(ObjectKind kind, std::uint16_t type,
                                     std::uint32_t label_offset, const LabelOptions& options,
                                     std::u16string& text);
    virtual MapRect get_bounds();
    virtual int get_min_zoom();
    virtual int get_max_zoom();
    // The full path (at most 260 characters).
    virtual std::u16string get_path();
    virtual MapInfo get_info();
    // The shortest road route from `from` to `to`, appended to `route` in
    // travel order; false (and `route` untouched) when there is none.
    virtual bool find_route(MapPoint from, MapPoint to, std::vector<MapPoint>& route);

    platform::ByteView bytes() const { return storage_.view(); }
    std::size_t size() const { return storage_.size(); }
    // The path given at creation.
    const std::u16string& path() const { return path_; }

  protected:
    MapRect bounds_;
    int min_zoom_ = 0;
    int max_zoom_ = 0;

  private:
    MapStorage storage_;
    std::u16string path_;
};

using MapFilePtr = std::unique_ptr<MapFile>;

}  // namespace tarvo::map
