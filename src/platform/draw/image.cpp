/*
 * Holds pixels in a QImage behind Impl, which keeps Qt out of the callers' view. The sized
 * constructor and image_from_qt both produce k_format, and from_pixels and from_encoded build on
 * them, so code that writes rows directly can count on 32-bit pixels. Copies share pixel data
 * through QImage until one is written to.
 */
#include "platform/draw/image.h"

#include <QBuffer>
#include <QString>

#include "platform/draw/qt_image.h"

namespace tarvo::platform {

namespace {

// Premultiplied ARGB is the format QPainter draws fastest into.
constexpr QImage::Format k_format = QImage::Format_ARGB32_Premultiplied;

Colour colour_of(QRgb rgba) {
    return rgb(qRed(rgba), qGreen(rgba), qBlue(rgba));
}

}  // namespace

Image::Image() : impl_(std::make_unique<Impl>()) {}

Image::Image(int width, int height) : impl_(std::make_unique<Impl>()) {
    // A size of zero or less leaves the QImage null, which reports width and height 0 and so
    // counts as empty.
    if (width > 0 && height > 0) {
        impl_->image = QImage(width, height, k_format);
        impl_->image.fill(Qt::white);
    }
}

Image::Image(const Image& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
// The source keeps an Impl of its own, now with a null image, so its methods still work after the
// move.
Image::Image(Image&& other) noexcept : impl_(std::make_unique<Impl>()) {
    impl_->image.swap(other.impl_->image);
}
Image& Image::operator=(const Image& other) {
    impl_->image = other.impl_->image;
    return *this;
}
Image& Image::operator=(Image&& other) noexcept {
    // The source is left holding this image's former pixels.
    impl_->image.swap(other.impl_->image);
    return *this;
}
Image::~Image() = default;

std::optional<Image> Image::from_pixels(int width, int height, std::span<const Colour> pixels) {
    // The signs are checked first, so that no negative size reaches the unsigned product.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    Image result(width, height);
    QImage& image = qt_image(result);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Colour c = pixels[static_cast<std::size_t>(y) * width + x];
            // qRgb sets alpha to 255, where premultiplied and plain values are the same, so the
            // colour can be stored unconverted.
            row[x] = qRgb(c.red(), c.green(), c.blue());
        }
    }
    return result;
}

std::optional<Image> Image::from_encoded(std::span<const std::uint8_t> bytes) {
    QImage decoded;
    if (bytes.empty() || !decoded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                               static_cast<int>(bytes.size()))) {
        return std::nullopt;
    }
    return image_from_qt(decoded);
}

Image image_from_qt(const QImage& image) {
    Image result;
    qt_image(result) = image.convertToFormat(k_format);
    return result;
}

int Image::width() const {
    return impl_->image.width();
}
int Image::height() const {
    return impl_->image.height();
}

Colour Image::pixel(int x, int y) const {
    // Coordinates are also never valid in a null image, so an empty one ends here too.
    if (!impl_->image.valid(x, y)) {
        return Colour{};
    }
    return colour_of(impl_->image.pixel(x, y));
}

std::uint8_t Image::alpha(int x, int y) const {
    if (!impl_->image.valid(x, y)) {
        return 0;
    }
    return static_cast<std::uint8_t>(qAlpha(impl_->image.pixel(x, y)));
}

bool Image::save_png(const std::string& path) const {
    if (empty()) {
        return false;
    }
    return impl_->image.save(QString::fromStdString(path), "PNG");
}

}  // namespace tarvo::platform
