// Icons and bitmaps arrive as encoded images inside language files: any bytes
// must give either an image of a sane size or nothing, and drawing what was
// read must stay inside the target.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/draw/image.h"
#include "platform/draw/qt_draw_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = tarvo::platform::Image::from_encoded(std::span(data, size));
    if (image && !image->empty() && image->width() <= 4096 && image->height() <= 4096) {
        tarvo::platform::Image target(32, 32);
        tarvo::platform::QtDrawContext dc(target);
        dc.draw_icon(0, 0, *image, 32, 32);
        dc.blit(0, 0, 32, 32, *image, 0, 0);
    }
    return 0;
}
