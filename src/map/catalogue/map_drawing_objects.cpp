/*
 * Turns the catalogue's plain styles into the brushes, pens, fonts and images used for drawing.
 * The constructor builds area brushes, line pens and label fonts up front; the lookups then find a
 * type's table row and use its position as the index into those lists, so lists and tables must
 * keep the same order. Rotated fonts and icons are made on first request and then kept.
 */
#include "map/catalogue/map_drawing_objects.h"

#include "map/catalogue/type_lookup.h"
#include "platform/draw/qt_image.h"

namespace tarvo::map {
namespace {

// The row must point into this very table, since its index is the pointer's distance from the
// first element.
template <class Row>
std::size_t row_index(std::span<const Row> rows, const Row* row) {
    return static_cast<std::size_t>(row - rows.data());
}

platform::Brush make_brush(const BrushStyle& fill, const ui::DrawingObjects& shared) {
    switch (fill.kind) {
        case BrushKind::none:
            return platform::null_brush();
        case BrushKind::solid:
            return platform::solid_brush(platform_colour(fill.colour));
        case BrushKind::shared:
            // Only black is compared; a shared fill of some other colour gets the dark grey brush.
            return fill.colour == Rgb::hex(0x000000) ? shared.brush_black : shared.brush_dark_grey;
        case BrushKind::pattern:
            if (const PatternBrush* pattern = find_pattern_brush(fill.pattern)) {
                return platform::pattern_brush(
                    std::make_shared<const platform::Image>(pattern_image(*pattern)));
            }
            return platform::null_brush();
    }
    return platform::null_brush();
}

}  // namespace

platform::Colour platform_colour(Rgb colour) {
    return platform::rgb(colour.r, colour.g, colour.b);
}

platform::Pen make_pen(const PenStyle& pen, int scale_x) {
    if (!pen.present()) {
        return platform::null_pen();
    }
    return platform::Pen{
        pen.kind == PenKind::dash ? platform::PenStyle::dash : platform::PenStyle::solid,
        pen.width_for(scale_x), platform_colour(pen.colour)};
}

platform::Font make_font(const FontStyle& font) {
    platform::Font result;
    result.face = std::u16string(font.face.begin(), font.face.end());  // the faces are ASCII
    result.height = font.height;
    result.width = font.width;
    result.escapement = font.escapement;
    result.orientation = font.orientation;
    result.weight = font.weight;
    result.quality = static_cast<platform::FontQuality>(font.quality);
    return result;
}

platform::Image pattern_image(const PatternBrush& pattern) {
    std::vector<platform::Colour> pixels;
    pixels.reserve(k_pattern_size * k_pattern_size);
    // Row by row from the top, so pixel (x, y) lands at index 16 * y + x: (3, 2) at 35.
    for (int y = 0; y < k_pattern_size; ++y) {
        for (int x = 0; x < k_pattern_size; ++x) {
            pixels.push_back(platform_colour(pattern.pixel(x, y)));
        }
    }
    return *platform::Image::from_pixels(k_pattern_size, k_pattern_size, pixels);
}

// The rotated templates are scaled here, before any turning, so the cache only has to change the
// angle.
MapDrawingObjects::MapDrawingObjects(const ui::DrawingObjects& shared, int scale_x, int scale_y)
    : rotated_fonts_({scaled_font(rotated_font_template(RotatedFamily::A), scale_x, scale_y),
                      scaled_font(rotated_font_template(RotatedFamily::B), scale_x, scale_y)},
                     make_font),
      symbols_(scale_x, scale_y) {
    for (const PolygonStyle& row : polygon_styles()) {
        brushes_.push_back(make_brush(row.fill, shared));
    }
    for (const LineStyle& row : line_styles()) {
        // Rows without a pen still push a null pen, which keeps index i in both lists equal to
        // line row i.
        pens_.push_back(make_pen(row.pen, scale_x));
        overlay_pens_.push_back(make_pen(row.overlay_pen, scale_x));
    }
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        // The index doubles as the LabelFont value, so F1 fills slot 0 and F5 slot 4.
        fonts_[i] =
            make_font(scaled_font(map::label_font(static_cast<LabelFont>(i)), scale_x, scale_y));
    }
}

const platform::Brush& MapDrawingObjects::fill_brush(std::uint16_t type) const {
    const PolygonStyle* row = find_polygon_style(type);
    if (row == nullptr || !row->fill.present()) {
        // Unknown types and rows without a fill share the brush of the first polygon row, so the
        // table must not be empty and its first row decides the fallback.
        return brushes_.front();
    }
    return brushes_[row_index(polygon_styles(), row)];
}

const platform::Pen* MapDrawingObjects::pen(std::uint16_t type) const {
    const LineStyle* row = find_line_style(type);
    if (row == nullptr || !row->pen.present()) {
        return nullptr;
    }
    return &pens_[row_index(line_styles(), row)];
}

const platform::Pen* MapDrawingObjects::overlay_pen(std::uint16_t type) const {
    const LineStyle* row = find_line_style(type);
    if (row == nullptr || !row->overlay_pen.present()) {
        return nullptr;
    }
    return &overlay_pens_[row_index(line_styles(), row)];
}

const platform::Font& MapDrawingObjects::label_font(LabelStyleId style) const {
    return fonts_[static_cast<std::size_t>(label_style(style).font)];
}

const platform::Font& MapDrawingObjects::line_font(RotatedFamily family, int degrees) {
    return rotated_fonts_.font(family, degrees);
}

const platform::Image* MapDrawingObjects::icon(IconId icon) {
    if (icon == k_no_icon) {
        return nullptr;
    }
    if (const auto it = icons_.find(icon); it != icons_.end()) {
        return &it->second;
    }
    // Map nodes do not move, so pointers handed out earlier stay valid when further icons are
    // added.
    return &icons_.emplace(icon, platform::image_from_qt(symbols_.symbol(icon))).first->second;
}

}  // namespace tarvo::map
