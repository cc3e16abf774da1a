#pragma once

// Map symbols as images: the artwork of the symbol table drawn at
// (32 x scale x) x (32 x scale y) pixels, made the first time each icon number
// is asked for at a scale and kept. Qt side of the catalogue.

#include <QImage>

#include <map>
#include <tuple>

#include "map/catalogue/symbol_table.h"

namespace tarvo::map {

// The symbol of one icon number; null when the number has no row or its
// artwork cannot be drawn.
QImage render_symbol(IconId icon, double scale_x, double scale_y);

class SymbolImages {
  public:
    SymbolImages(double scale_x, double scale_y) : scale_x_(scale_x), scale_y_(scale_y) {}

    // Never null: a number without a symbol of its own gets the symbol of
    // last resort, and that one is drawn in code should its artwork fail.
    const QImage& symbol(IconId icon);

    double scale_x() const { return scale_x_; }
    double scale_y() const { return scale_y_; }

  private:
    double scale_x_;
    double scale_y_;
    std::map<IconId, QImage> images_;
};

}  // namespace tarvo::map
