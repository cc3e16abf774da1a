#pragma once

// Icons and bitmaps by resource id: from the primary language module, else
// the program's own. Images are PNG in the resources and values here, so
// nothing has to be destroyed at shutdown.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdint>

namespace tarvo::ui {

// Null when no module has the id.
QPixmap load_app_icon(std::uint32_t id);
QImage load_app_bitmap(std::uint32_t id);

// The icon sized for the screen: as it is at scale 1; otherwise the large
// image when the resource has one (64 pixels or more), else its 32 × 32
// image stretched pixel by pixel to 32 × scale.
QPixmap load_scaled_icon(std::uint32_t id, int scale_x, int scale_y);
// The same at the scale of the dialog screen.
QPixmap load_scaled_icon(std::uint32_t id);

}  // namespace tarvo::ui
