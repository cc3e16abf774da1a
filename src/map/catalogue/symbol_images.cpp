#include "map/catalogue/symbol_images.h"

#include <QColor>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cmath>

namespace tarvo::map {
namespace {

// Proportions of the 32-unit symbol grid: a badge disc reads well over any
// fill at 96 dpi without hiding the streets around it.
constexpr double k_badge_diameter = 17.0;
constexpr double k_badge_artwork = 11.0;
constexpr double k_badge_rim = 1.2;
constexpr double k_tint_artwork = 16.0;
const QColor k_outline{0x20, 0x20, 0x20};

// The point sits at (16 x scale - 1) of the symbol: the renderer puts the
// symbol's corner 16 scaled pixels up and left of the point, plus one.
QPointF symbol_centre(double scale_x, double scale_y) {
    return {16.0 * scale_x - 0.5, 16.0 * scale_y - 0.5};
}

int scaled(double length, double scale) {
    return static_cast<int>(std::lround(length * scale));
}

QColor qt_colour(Rgb colour) {
    return QColor(colour.r, colour.g, colour.b);
}

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The artwork's shape in one colour, fitted into width x height.
QImage silhouette(QSvgRenderer& svg, int width, int height, const QColor& colour) {
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.setAspectRatioMode(Qt::KeepAspectRatio);
    svg.render(&painter, QRectF(0, 0, width, height));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

void draw_badge(QPainter& painter, QSvgRenderer& svg, const SymbolRow& row, double sx, double sy) {
    const QPointF centre = symbol_centre(sx, sy);
    const double rx = k_badge_diameter * sx / 2;
    const double ry = k_badge_diameter * sy / 2;
    painter.setPen(QPen(Qt::white, k_badge_rim * std::min(sx, sy)));
    painter.setBrush(qt_colour(row.colour));
    painter.drawEllipse(centre, rx, ry);

    const int w = scaled(k_badge_artwork, sx);
    const int h = scaled(k_badge_artwork, sy);
    const QImage art = silhouette(svg, w, h, Qt::white);
    painter.drawImage(QPointF(centre.x() - w / 2.0, centre.y() - h / 2.0), art);
}

void draw_tint(QPainter& painter, QSvgRenderer& svg, const SymbolRow& row, double sx, double sy) {
    const QPointF centre = symbol_centre(sx, sy);
    const int w = scaled(k_tint_artwork, sx);
    const int h = scaled(k_tint_artwork, sy);
    const QPointF corner(centre.x() - w / 2.0, centre.y() - h / 2.0);
    // A one-pixel dark rim around the shape keeps white and yellow marks
    // visible on a white map.
    const QImage rim = silhouette(svg, w, h, k_outline);
    const double dx = std::max(1.0, sx);
    const double dy = std::max(1.0, sy);
    for (const QPointF offset :
         {QPointF(-dx, 0), QPointF(dx, 0), QPointF(0, -dy), QPointF(0, dy), QPointF(-dx, -dy),
          QPointF(dx, dy), QPointF(-dx, dy), QPointF(dx, -dy)}) {
        painter.drawImage(corner + offset, rim);
    }
    painter.drawImage(corner, silhouette(svg, w, h, qt_colour(row.colour)));
}

// The symbol of last resort when even its artwork fails: a plain magenta
// dot, plainly not a real symbol.
QImage generic_symbol(double sx, double sy) {
    QImage image = blank(scaled(k_symbol_size, sx), scaled(k_symbol_size, sy));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, std::min(sx, sy)));
    painter.setBrush(QColor(0xFF, 0x00, 0xFF));
    painter.drawEllipse(symbol_centre(sx, sy), 6 * sx, 6 * sy);
    return image;
}

}  // namespace

QImage render_symbol(IconId icon, double scale_x, double scale_y) {
    const SymbolRow* row = find_symbol_row(icon);
    if (row == nullptr) {
        return {};
    }
    QSvgRenderer svg(
        QStringLiteral(":/symbols/") +
        QString::fromUtf8(row->artwork.data(), static_cast<qsizetype>(row->artwork.size())));
    if (!svg.isValid()) {
        return {};
    }
    QImage image = blank(scaled(k_symbol_size, scale_x), scaled(k_symbol_size, scale_y));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (row->style) {
        case SymbolStyle::badge:
            draw_badge(painter, svg, *row, scale_x, scale_y);
            break;
        case SymbolStyle::tint:
            draw_tint(painter, svg, *row, scale_x, scale_y);
            break;
        case SymbolStyle::plain:
            svg.render(&painter, QRectF(image.rect()));
            break;
    }
    return image;
}

const QImage& SymbolImages::symbol(IconId icon) {
    if (const auto it = images_.find(icon); it != images_.end()) {
        return it->second;
    }
    QImage image = render_symbol(icon, scale_x_, scale_y_);
    if (image.isNull()) {
        image =
            icon == k_fallback_icon ? generic_symbol(scale_x_, scale_y_) : symbol(k_fallback_icon);
    }
    return images_.emplace(icon, std::move(image)).first->second;
}

}  // namespace tarvo::map
