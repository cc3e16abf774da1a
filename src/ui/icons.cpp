/*
 * Finds image bytes by resource id, decodes them and sizes icons for the screen. The loaders share
 * decode, so a missing resource and undecodable data both end as a null image or pixmap.
 */
#include "ui/icons.h"

#include <algorithm>

#include "platform/resources/lookup.h"
#include "ui/dialog_screen.h"

namespace tarvo::ui {
namespace {

constexpr int k_icon_size = 32;
constexpr int k_large_icon_size = 64;

QImage decode(const std::vector<std::uint8_t>* bytes) {
    if (!bytes || bytes->empty()) {
        return {};
    }
    return QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
}

}  // namespace

QPixmap load_app_icon(std::uint32_t id) {
    return QPixmap::fromImage(decode(platform::find_icon_image(id)));
}

QImage load_app_bitmap(std::uint32_t id) {
    return decode(platform::find_bitmap_image(id));
}

QPixmap load_scaled_icon(std::uint32_t id, int scale_x, int scale_y) {
    // The horizontal scale alone decides this: at 1 or less the icon keeps its size whatever
    // scale_y is.
    if (scale_x <= 1) {
        return load_app_icon(id);
    }
    const QImage image = decode(platform::find_icon_image(id));
    if (image.isNull()) {
        return {};
    }
    const QSize target(k_icon_size * scale_x, k_icon_size * std::max(1, scale_y));
    // The shorter side counts, so a 64 × 48 image is not large and takes the corner path.
    if (std::min(image.width(), image.height()) >= k_large_icon_size) {
        return QPixmap::fromImage(
            image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // Stretch from the 32 × 32 corner, as the device does for small icons.
    const QImage corner = image.copy(0, 0, std::min(image.width(), k_icon_size),
                                     std::min(image.height(), k_icon_size));
    // Measured from the corner, not from 32: a 16 × 16 icon at scale 2 becomes 32 × 32. The fast
    // transformation keeps pixel edges hard.
    const QSize stretched(corner.width() * scale_x, corner.height() * std::max(1, scale_y));
    return QPixmap::fromImage(
        corner.scaled(stretched, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QPixmap load_scaled_icon(std::uint32_t id) {
    const DialogScreen screen = dialog_screen();
    return load_scaled_icon(id, screen.scale_x, screen.scale_y);
}

}  // namespace tarvo::ui
