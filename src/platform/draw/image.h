#pragma once

// An image owned by the drawing layer: the main window's back buffer, the map
// image, icons and pattern bitmaps. 32-bit pixels with alpha; a new image is
// white and opaque. Copies are cheap until one of them is drawn on.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/draw/colour.h"

namespace tarvo::platform {

class Image {
  public:
    // An image of no size; drawing on it does nothing.
    Image();
    Image(int width, int height);
    Image(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(const Image& other);
    Image& operator=(Image&& other) noexcept;
    ~Image();

    // Colours row by row, top row first; nothing when the count does not
    // match the size. Pattern brushes are made this way.
    static std::optional<Image> from_pixels(int width, int height, std::span<const Colour> pixels);
    // PNG (or any format the platform reads) from memory, alpha kept;
    // nothing for bytes that are not an image.
    static std::optional<Image> from_encoded(std::span<const std::uint8_t> bytes);

    int width() const;
    int height() const;
    bool empty() const { return width() == 0 || height() == 0; }

    // The pixel's colour; black outside the image.
    Colour pixel(int x, int y) const;
    // 0 transparent ... 255 opaque; 0 outside the image.
    std::uint8_t alpha(int x, int y) const;

    // Writes the image as PNG at a UTF-8 path; false when it cannot be written.
    bool save_png(const std::string& path) const;

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tarvo::platform
