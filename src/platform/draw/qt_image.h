#pragma once

// The Qt face of an Image, for the window that shows the back buffer and for
// the Qt drawing context. Only Qt-facing code includes this header.

#include <QImage>

#include "platform/draw/image.h"

namespace tarvo::platform {

struct Image::Impl {
    QImage image;
};

inline QImage& qt_image(Image& image) {
    return image.impl().image;
}
inline const QImage& qt_image(const Image& image) {
    return image.impl().image;
}

// Adopts a QImage, converted to the layer's pixel format.
Image image_from_qt(const QImage& image);

}  // namespace tarvo::platform
