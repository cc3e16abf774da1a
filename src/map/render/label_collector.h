#pragma once

// Labels and point symbols are not drawn while the map objects are: each
// render collects them here and draws them after the whole map, so that no
// text is covered by a later area or line. Points compete for room on coarse
// occupancy grids, where the smaller type code wins: one symbol to a cell,
// and neither a text nor a symbol's artwork over the text of another point.
// A point's text starts after its symbol's right edge. Area and line labels
// are kept, but a line's text is not repeated close to the same text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "map/catalogue/label_styles.h"
#include "map/map_file.h"
#include "map/map_geometry.h"
#include "map/map_object_kind.h"
#include "platform/draw/colour.h"
#include "platform/draw/font.h"
#include "platform/draw/geometry.h"
#include "platform/draw/image.h"

namespace tarvo::platform {
class DrawContext;
}

namespace tarvo::map {

class MapDrawingObjects;
class ViewTransform;

inline constexpr std::int32_t k_no_label_text = -1;
inline constexpr std::uint16_t k_lowest_priority = 0xFFFF;
inline constexpr int k_label_cell_width = 8;
inline constexpr int k_label_cell_height = 4;

// Text flags of a record: areas centre their text on x.
inline constexpr int k_text_from_x = 0;
inline constexpr int k_text_centred = 1;

struct LabelRecord {
    MapFile* map = nullptr;
    bool enabled = true;
    ObjectKind kind = ObjectKind::point;
    std::uint16_t type = 0;
    std::uint16_t priority = k_lowest_priority;
    std::int32_t label_offset = k_no_label_text;
    std::int16_t x = 0;  // the point; the area's centre; the line text's origin
    std::int16_t y = 0;
    std::int16_t text_x = 0;  // where the text is drawn from
    std::int16_t text_y = 0;
    platform::Colour colour;
    const platform::Font* font = nullptr;
    int text_flags = k_text_from_x;
    const platform::Image* icon = nullptr;
    bool halo = true;  // the text is drawn over a light halo
};

// The font and colour a point or area text is drawn with.
struct TextStyle {
    const platform::Font* font = nullptr;
    platform::Colour colour;
};

// What the map's draw needs besides the context and the view rectangle: the
// view's projection, the type styles and the detail setting. A map's draw
// is given only the context, the view rectangle and the collector, so the
// collector carries them; render_map fills them in before each render.
struct RenderView {
    const ViewTransform* transform = nullptr;
    MapDrawingObjects* styles = nullptr;
    int map_detail = 0;  // "MapDetail"
    int scale_x = 1;     // screen scale factors
    int scale_y = 1;
    const platform::Font* shield_font = nullptr;  // font_12
    LabelOptions label_options;
};

class LabelCollector {
  public:
    // Grids for a page of this size; a new collector is reset.
    LabelCollector(int page_width = 0, int page_height = 0);

    // Empties the list and every grid cell; resizes the grids when the page
    // size changed.
    void reset(int page_width, int page_height);

    const std::vector<LabelRecord>& records() const { return records_; }
    int page_width() const { return page_width_; }
    int page_height() const { return page_height_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The record occupying a cell, or -1.
    int text_cell(int column, int row) const { return text_grid_[cell(column, row)]; }
    int symbol_cell(int column, int row) const { return symbol_grid_[cell(column, row)]; }
    int artwork_cell(int column, int row) const { return artwork_grid_[cell(column, row)]; }

    RenderView view;

    // The width and height of a text in one of the map's fonts. Measuring is
    // the costly part of placing labels and the same street names come back
    // frame after frame, so extents are kept for as long as the context and
    // the fonts stay the same.
    platform::Size text_extent(platform::DrawContext& dc, const platform::Font* font,
                               std::u16string_view text);

    // The part of a symbol that is drawn (its pixels that are not
    // transparent), relative to the symbol's top-left corner; empty for a
    // symbol that draws nothing. Found once per symbol.
    platform::Rect artwork_of(const platform::Image& icon);

    // Scratch room for projected vertices, reused from object to object.
    std::vector<platform::Point> scratch_points;

  private:
    friend void place_point(LabelCollector&, MapFile&, platform::DrawContext&, std::uint16_t,
                            std::u16string_view, std::int32_t, int, int, std::uint16_t,
                            const TextStyle&, const platform::Image*);
    friend void place_area_label(LabelCollector&, MapFile&, std::uint16_t, std::u16string_view,
                                 std::int32_t, std::span<const ScreenPoint>, const MapRect&,
                                 const TextStyle&, platform::DrawContext&);
    friend void place_line_label(LabelCollector&, MapFile&, std::uint16_t, bool,
                                 std::u16string_view, std::int32_t, std::span<const ScreenPoint>,
                                 const MapRect&, const LineLabelStyle&, platform::DrawContext&);

    std::size_t cell(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    // A block of cells, both corners included; none for an empty box. A box
    // reaching past the page is tested against the cells at its edge.
    struct Cells {
        int first_column = 0;
        int first_row = 0;
        int last_column = -1;
        int last_row = -1;
    };
    Cells cells_of(const platform::Rect& box) const;
    // Whether a cell of the block in `grid` holds an enabled record other
    // than `self` whose priority is not weaker than `priority`.
    bool any_in(const std::vector<int>& grid, const Cells& cells, std::uint16_t priority,
                int self) const;
    // Calls `each` with the index of every cell of the block, column by
    // column, and remembers the cells for the next reset.
    template <class Each>
    void take(const Cells& cells, Each&& each) {
        for (int i = cells.first_column; i <= cells.last_column; ++i) {
            for (int j = cells.first_row; j <= cells.last_row; ++j) {
                const std::size_t index = cell(i, j);
                each(index);
                taken_cells_.push_back(index);
            }
        }
    }
    void append(const LabelRecord& record);

    struct ExtentKey {
        const platform::Font* font = nullptr;
        std::u16string text;
        bool operator==(const ExtentKey&) const = default;
    };
    struct ExtentKeyHash {
        std::size_t operator()(const ExtentKey& key) const;
    };

    // A line's text placed this render: the same name is not repeated close
    // to it (the pieces of one street, the carriageways of one road).
    struct PlacedLine {
        std::size_t text_hash = 0;
        std::int64_t x = 0;  // the text's middle on the page
        std::int64_t y = 0;
    };
    // Whether a line text of this hash already lies within `distance` of
    // (x, y); if not, it is noted as placed there.
    bool repeats_line_text(std::size_t text_hash, std::int64_t x, std::int64_t y,
                           std::int64_t distance);

    std::vector<LabelRecord> records_;
    std::vector<PlacedLine> placed_lines_;
    std::unordered_map<ExtentKey, platform::Size, ExtentKeyHash> extents_;
    const platform::DrawContext* measured_with_ = nullptr;
    const MapDrawingObjects* measured_fonts_ = nullptr;
    std::unordered_map<const platform::Image*, platform::Rect> artwork_;
    const MapDrawingObjects* artwork_styles_ = nullptr;
    std::vector<int> text_grid_;
    std::vector<int> symbol_grid_;          // the cell of each symbol's point
    std::vector<int> artwork_grid_;         // the cells each symbol's artwork covers
    std::vector<std::size_t> taken_cells_;  // of either grid, since the last reset
    int page_width_ = 0;
    int page_height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
};

// Before and after every render.
void reset_labels(LabelCollector& labels);

// A point object with a text or a symbol at (x, y) on the page. The symbol
// is centred on the point; the text starts after the symbol's artwork,
// centred on it upright, or, without a symbol, just right of and below the
// point.
void place_point(LabelCollector& labels, MapFile& map, platform::DrawContext& dc,
                 std::uint16_t type, std::u16string_view text, std::int32_t label_offset, int x,
                 int y, std::uint16_t priority, const TextStyle& style,
                 const platform::Image* icon);

// A polygon's text, centred on the average of its projected vertices.
void place_area_label(LabelCollector& labels, MapFile& map, std::uint16_t type,
                      std::u16string_view text, std::int32_t label_offset,
                      std::span<const ScreenPoint> vertices, const MapRect& bounds,
                      const TextStyle& style, platform::DrawContext& dc);

// A polyline's text along its longest segment; shields lie flat on it. The
// same text is not placed again within twice its width (at least 100 pixels
// at 96 dpi) of where it already stands.
void place_line_label(LabelCollector& labels, MapFile& map, std::uint16_t type, bool shield,
                      std::u16string_view text, std::int32_t label_offset,
                      std::span<const ScreenPoint> vertices, const MapRect& bounds,
                      const LineLabelStyle& style, platform::DrawContext& dc);

// Texts first, each over a light halo that keeps it readable on any fill,
// then symbols, in the order they were collected.
void draw_labels(LabelCollector& labels, platform::DrawContext& dc);

}  // namespace tarvo::map
