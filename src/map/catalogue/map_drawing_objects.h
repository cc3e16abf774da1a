#pragma once

// The drawing objects of the object types, made from the catalogue's plain
// descriptions when the map page is created and dropped with it: one brush
// per area row, pens per line row, the label fonts, the rotated fonts of line
// labels and the point symbols, both made on first use.

#include <array>
#include <map>
#include <vector>

#include "map/catalogue/label_styles.h"
#include "map/catalogue/pattern_brushes.h"
#include "map/catalogue/rotated_font_cache.h"
#include "map/catalogue/symbol_images.h"
#include "map/catalogue/type_tables.h"
#include "platform/draw/brush.h"
#include "platform/draw/font.h"
#include "platform/draw/image.h"
#include "platform/draw/pen.h"
#include "ui/drawing/drawing_objects.h"

namespace tarvo::map {

platform::Colour platform_colour(Rgb colour);
platform::Pen make_pen(const PenStyle& pen, int scale_x);
platform::Font make_font(const FontStyle& font);
// The 16 x 16 bitmap of a pattern brush.
platform::Image pattern_image(const PatternBrush& pattern);

class MapDrawingObjects {
  public:
    // shared: the program's shared brushes, which black and dark grey areas use.
    MapDrawingObjects(const ui::DrawingObjects& shared, int scale_x, int scale_y);

    // The fill of an area type, the "Unknown" check when it has none.
    const platform::Brush& fill_brush(std::uint16_t type) const;
    // Null when the line type has no such pen (the line is not drawn).
    const platform::Pen* pen(std::uint16_t type) const;
    const platform::Pen* overlay_pen(std::uint16_t type) const;

    const platform::Font& label_font(LabelStyleId style) const;
    // The family's font turned by a whole number of degrees, -90 ... 90.
    const platform::Font& line_font(RotatedFamily family, int degrees);
    // The symbol of an icon number; never null for a number other than 0.
    const platform::Image* icon(IconId icon);

  private:
    std::vector<platform::Brush> brushes_;  // by polygon row
    std::vector<platform::Pen> pens_;       // by line row, null style for none
    std::vector<platform::Pen> overlay_pens_;
    std::array<platform::Font, 5> fonts_;
    RotatedFontCache<platform::Font> rotated_fonts_;
    SymbolImages symbols_;
    std::map<IconId, platform::Image> icons_;
};

}  // namespace tarvo::map
